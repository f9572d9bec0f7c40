// Pie chart of the first series; zero or negative values cannot be slices.
function drawChart(frame) {
  const values = series[0].values, items = [], skipped = [];
  labels.forEach((l, i) => values[i] > 0 ? items.push({ name: l, v: values[i] }) : skipped.push(l));
  const total = sum(items.map(it => it.v));
  items.forEach((it, k) => it.color = colorAt(k, items.length, 1));
  // The legend gives the values, the labels at the slices their shares.
  const top = frame.y + drawLegend(items.map(it => ({ name: it.name + (unit == '%' ? '' : ' ' + fmt(it.v) + unit), color: it.color })), frame.x, frame.y, frame.w);
  const bottom = frame.y + frame.h - (skipped[0] ? 22 : 0), cx = frame.x + frame.w / 2, cy = (top + bottom) / 2;
  pen(13, '#333');
  items.forEach(it => it.text = it.name + ' ' + valueText(it.v, total, 1));
  const widest = Math.max(0, ...items.map(it => ctx.measureText(it.text).width));
  const r = Math.max(40, Math.min(frame.w / 2 - widest - 40, (bottom - top) / 2 - 24)), sides = [[], []];
  let a = -Math.PI / 2;
  for (const it of items) {
    const sweep = it.v / total * 2 * Math.PI;
    ctx.beginPath(); ctx.moveTo(cx, cy); ctx.arc(cx, cy, r, a, a + sweep);
    ctx.fillStyle = it.color; ctx.fill();
    ctx.strokeStyle = '#fff'; ctx.lineWidth = 2;
    if (items[1]) ctx.stroke();
    it.a = a + sweep / 2; it.y = cy + Math.sin(it.a) * (r + 18);
    sides[Math.cos(it.a) < 0 ? 1 : 0].push(it);
    a += sweep;
  }
  sides.forEach((list, i) => placeLabels(list, i ? -1 : 1, cx, cy, r, top + 8, bottom - 8));
  pen(12, '#999', 'left', 'bottom');
  if (skipped[0]) ctx.fillText('零或负数画不进饼图，未画：' + skipped.join('、'), frame.x, frame.y + frame.h);
}

// Labels beside the pie (dir 1 right, -1 left) with leader lines, pushed apart so that none overlaps.
function placeLabels(list, dir, cx, cy, r, lo, hi) {
  list.sort((a, b) => a.y - b.y);
  list.forEach((l, i) => l.y = Math.max(l.y, i ? list[i - 1].y + 18 : lo));
  for (let i = list.length; i--;) list[i].y = Math.min(list[i].y, list[i + 1] ? list[i + 1].y - 18 : hi);
  const x = cx + dir * (r + 28);
  pen(13, '#333', dir > 0 ? 'left' : 'right');
  ctx.lineWidth = 1.2;
  for (const l of list) {
    const c = Math.cos(l.a), s = Math.sin(l.a);
    ctx.strokeStyle = l.color; ctx.beginPath(); ctx.moveTo(cx + c * r, cy + s * r);
    ctx.lineTo(cx + c * (r + 12), cy + s * (r + 12)); ctx.lineTo(x, l.y); ctx.stroke();
    ctx.fillText(l.text, x + dir * 4, l.y);
  }
}
