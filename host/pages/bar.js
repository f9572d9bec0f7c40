// Bar chart: one colour per item for one series, one colour per series for several.
function drawChart(frame) {
  const many = series[1], color = (k, i) => many ? colorAt(k, series.length, 1) : colorAt(i, labels.length);
  let items = many ? series.map((s, k) => ({ name: s.name || '系列' + (k + 1), color: color(k) }))
    : labels.map((l, i) => ({ name: l, color: color(0, i) }));
  // One series: the axis names the bars already, so a legend only when it fits on one line.
  pen(13);
  if (!many && sum(items.map(it => 38 + ctx.measureText(it.name).width)) > frame.w) items = [];
  const p = drawAxes(frame, items), group = p.band * 0.72, w = group / series.length, zero = p.y(0);
  const size = w < 22 ? (data.showValues || data.showPercent) && 9 : w < 34 ? 10 : 12;
  series.forEach((s, k) => s.values.forEach((v, i) => {
    const x = p.x(i) - group / 2 + k * w + 1, y = p.y(v);
    ctx.fillStyle = color(k, i);
    box(x, Math.min(y, zero), Math.max(1, w - 2), Math.max(1, Math.abs(zero - y)), Math.min(4, w / 4));
    if (size) valueLabel(valueText(v, sum(s.values)), x + w / 2 - 1, y, v < 0, size);
  }));
}
