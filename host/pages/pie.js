// Pie chart of the first series; values of zero or below cannot be slices.
function drawChart(box) {
  var s = data.series[0];
  var items = [], skipped = [];
  data.labels.forEach(function (l, i) {
    if (s.values[i] > 0) items.push({ name: l, v: s.values[i] }); else skipped.push(l);
  });
  var total = items.reduce(function (a, it) { return a + it.v; }, 0);
  items.forEach(function (it, k) { it.color = colorAt(k, items.length, true); });
  var unit = unitText();
  ctx.font = font(13);
  var nameWidth = 0, detailWidth = 0;
  items.forEach(function (it) {
    it.detail = fmt(it.v) + unit + (unit === '%' ? '' : '  ' + percentText(it.v, total));
    nameWidth = Math.max(nameWidth, ctx.measureText(it.name).width);
    detailWidth = Math.max(detailWidth, ctx.measureText(it.detail).width);
  });
  var side = box.w >= 560 && items.length <= 16;
  var legendWidth = side ? Math.min(20 + nameWidth + 24 + detailWidth + 8, box.w * 0.42) : 0;
  var area = { x: box.x, y: box.y, w: box.w - legendWidth, h: box.h - (skipped.length ? 22 : 0) };
  if (!side) area.h -= drawLegend(items, box.x, box.y + box.h - 22 * Math.ceil(items.length / 4) - 10, box.w) + 6;
  var cx = area.x + area.w / 2, cy = area.y + area.h / 2;
  // Room at both sides for the outside labels.
  var labelWidth = 0;
  items.forEach(function (it) { labelWidth = Math.max(labelWidth, ctx.measureText(it.name + ' ' + valueText(it.v, total, true)).width); });
  var r = Math.max(40, Math.min(area.w / 2 - labelWidth - 40, area.h / 2 - 24));
  var angle = -Math.PI / 2;
  var labels = [];
  items.forEach(function (it) {
    var sweep = it.v / total * Math.PI * 2;
    ctx.beginPath();
    ctx.moveTo(cx, cy);
    ctx.arc(cx, cy, r, angle, angle + sweep);
    ctx.closePath();
    ctx.fillStyle = it.color;
    ctx.fill();
    ctx.strokeStyle = '#fff';
    ctx.lineWidth = 2;
    ctx.stroke();
    var mid = angle + sweep / 2;
    labels.push({ a: mid, right: Math.cos(mid) >= 0, y: cy + Math.sin(mid) * (r + 18), it: it });
    angle += sweep;
  });
  [true, false].forEach(function (right) { placeLabels(labels.filter(function (l) { return l.right === right; }), cx, cy, r, total, area); });
  if (side) drawSideLegend(items, box.x + box.w - legendWidth, cy, legendWidth, detailWidth);
  if (skipped.length) {
    ctx.font = font(12);
    ctx.fillStyle = '#999';
    ctx.textAlign = 'left';
    ctx.textBaseline = 'bottom';
    ctx.fillText('零或负数画不进饼图，未画：' + skipped.join('、'), box.x, box.y + box.h);
  }
}

// Labels outside the pie with leader lines, pushed apart so that they never overlap.
function placeLabels(list, cx, cy, r, total, area) {
  list.sort(function (a, b) { return a.y - b.y; });
  var gap = 18, lo = area.y + 8, hi = area.y + area.h - 8;
  list.forEach(function (l, i) { l.y = Math.max(l.y, i ? list[i - 1].y + gap : lo); });
  for (var i = list.length - 1; i >= 0; i--)
    list[i].y = Math.min(list[i].y, i < list.length - 1 ? list[i + 1].y - gap : hi);
  ctx.font = font(13);
  list.forEach(function (l) {
    var sx = cx + Math.cos(l.a) * r, sy = cy + Math.sin(l.a) * r;
    var ex = cx + Math.cos(l.a) * (r + 12), ey = cy + Math.sin(l.a) * (r + 12);
    var tx = cx + (l.right ? 1 : -1) * (r + 28);
    ctx.strokeStyle = l.it.color;
    ctx.lineWidth = 1.2;
    ctx.beginPath(); ctx.moveTo(sx, sy); ctx.lineTo(ex, ey); ctx.lineTo(tx, l.y); ctx.stroke();
    ctx.fillStyle = '#333';
    ctx.textAlign = l.right ? 'left' : 'right';
    ctx.textBaseline = 'middle';
    ctx.fillText(l.it.name + ' ' + valueText(l.it.v, total, true), tx + (l.right ? 4 : -4), l.y);
  });
}

function drawSideLegend(items, x, cy, width, detailWidth) {
  var y = cy - items.length * 13 + 13;
  ctx.font = font(13);
  ctx.textBaseline = 'middle';
  items.forEach(function (it) {
    ctx.fillStyle = it.color;
    roundRect(x, y - 6, 14, 12, 3);
    ctx.fill();
    ctx.fillStyle = '#333';
    ctx.textAlign = 'left';
    ctx.fillText(it.name, x + 20, y, Math.max(40, width - detailWidth - 52));
    ctx.fillStyle = '#777';
    ctx.textAlign = 'right';
    ctx.fillText(it.detail, x + width - 8, y);
    y += 26;
  });
}
