
// Pie of the first series; with unit "%" the values are the shares, as given.
const values = series[0].values, total = sum(values.filter(v => v > 0));
const cx = W / 2, cy = (yTop + H) / 2, r = 210, sides = [[], []];
let a = -Math.PI / 2;
values.forEach((v, i) => {
  if (v <= 0) return;
  const mid = a + v / total * Math.PI;
  ctx.beginPath();
  ctx.moveTo(cx, cy);
  ctx.arc(cx, cy, r, a, a += v / total * 2 * Math.PI);
  ctx.fillStyle = color(i);
  ctx.fill();
  ctx.strokeStyle = '#fff';
  ctx.stroke();
  sides[Math.cos(mid) < 0 ? 1 : 0].push({ i, mid, y: cy + Math.sin(mid) * (r + 20) });
});

// Labels around the pie, moved apart so that none overlaps, with a line to their slice.
sides.forEach((list, left) => {
  list.sort((p, q) => p.y - q.y);
  const gap = Math.min(18, (H - yTop) / list.length);
  list.forEach((l, j) => l.y = Math.max(l.y, j ? list[j - 1].y + gap : yTop));
  for (let j = list.length - 1; j >= 0; j--) list[j].y = Math.min(list[j].y, list[j + 1] ? list[j + 1].y - gap : H - 10);
  list.forEach(l => {
    const v = values[l.i], lx = cx + (left ? -1 : 1) * (Math.sqrt(Math.max(0, (r + 30) ** 2 - (l.y - cy) ** 2)) + 10);
    ctx.strokeStyle = color(l.i);
    ctx.beginPath();
    ctx.moveTo(cx + Math.cos(l.mid) * r, cy + Math.sin(l.mid) * r);
    ctx.lineTo(cx + Math.cos(l.mid) * (r + 12), cy + Math.sin(l.mid) * (r + 12));
    ctx.lineTo(lx, l.y);
    ctx.stroke();
    let s = labels[l.i];
    if (data.showValues && unit != '%') s += ' ' + num(v) + unit;
    const share = unit == '%' ? v : v / total * 100;
    if (data.showPercent !== false) s += ' ' + +share.toFixed(share < 1 ? 2 : 1) + '%';
    text(s, lx + (left ? -4 : 4), l.y, 13, left ? 'right' : 'left');
  });
});
