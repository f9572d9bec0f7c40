
// Pie of the first series; unit "%" means the values are shares.
const values = series[0].values, total = sum(values.filter(v => v > 0));
const cx = W / 2, cy = (yTop + H) / 2, r = 210, slices = [], sides = [[], []];
const at = (angle, radius) => [cx + Math.cos(angle) * radius, cy + Math.sin(angle) * radius];
let a = -Math.PI / 2;
values.forEach((v, i) => {
  if (v <= 0) return;
  ctx.beginPath();
  ctx.moveTo(cx, cy);
  ctx.arc(cx, cy, r, a, a += v / total * 2 * Math.PI);
  ctx.fillStyle = color(i);
  ctx.fill();
  ctx.strokeStyle = '#fff';
  ctx.stroke();
  slices.push({ i, mid: a - v / total * Math.PI });
});
// Lines of tiny neighbouring slices start a little apart.
for (let j = slices.length - 2; j >= 0; j--) slices[j].mid = Math.min(slices[j].mid, slices[j + 1].mid - 0.04);
for (const l of slices) {
  l.y = cy + Math.sin(l.mid) * (r + 20);
  sides[Math.cos(l.mid) < 0 ? 1 : 0].push(l);
}

// Labels around the pie, pushed apart, each with a line to its slice.
sides.forEach((list, left) => {
  const dir = left ? -1 : 1;
  list.sort((p, q) => p.y - q.y);
  const gap = Math.min(18, (H - yTop) / list.length);
  list.forEach((l, j) => l.y = Math.max(l.y, j ? list[j - 1].y + gap : yTop));
  for (let j = list.length - 1; j >= 0; j--) list[j].y = Math.min(list[j].y, list[j + 1] ? list[j + 1].y - gap : H - 10);
  list.forEach(l => {
    const v = values[l.i], lx = cx + dir * (Math.sqrt(Math.max(0, (r + 30) ** 2 - (l.y - cy) ** 2)) + 10);
    ctx.strokeStyle = color(l.i);
    ctx.beginPath();
    ctx.moveTo(...at(l.mid, r + 3));
    ctx.lineTo(...at(l.mid, r + 12));
    ctx.lineTo(lx, l.y);
    ctx.stroke();
    let s = labels[l.i];
    if (data.showValues && unit != '%') s += ' ' + num(v) + unit;
    const share = unit == '%' ? v : v / total * 100;
    if (data.showPercent !== false) s += ' ' + +share.toFixed(share < 1 ? 2 : 1) + '%';
    text(s, lx + dir * 4, l.y, 13, left ? 'right' : 'left');
  });
});
