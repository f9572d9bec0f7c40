// Bar chart: one colour per item for one series, one colour per series for several.
function drawChart(box) {
  var many = data.series.length > 1;
  var legend = many
    ? data.series.map(function (s, i) { return { name: s.name || '系列' + (i + 1), color: colorAt(i, data.series.length, true) }; })
    : data.labels.map(function (l, i) { return { name: l, color: colorAt(i, data.labels.length, false) }; });
  // One series: the axis already names the bars; a legend only when it fits on one line.
  if (!many && legendWidth(legend) > box.w) legend = [];
  var plot = drawAxes(box, legend);
  var group = plot.band * 0.72;
  var width = group / data.series.length;
  var size = width >= 34 ? 12 : width >= 22 ? 10 : 0;
  if (data.showValues === true || data.showPercent === true) size = Math.max(size, 9);
  var zero = plot.y(0);
  data.series.forEach(function (s, k) {
    var total = seriesTotal(s.values);
    s.values.forEach(function (v, i) {
      var x = plot.x(i) - group / 2 + k * width + 1;
      var y = plot.y(v);
      ctx.fillStyle = many ? colorAt(k, data.series.length, true) : colorAt(i, data.labels.length, false);
      roundRect(x, Math.min(y, zero), width - 2, Math.max(1, Math.abs(zero - y)), Math.min(4, width / 4));
      ctx.fill();
      if (size) drawValueLabel(valueText(v, total, false), x + (width - 2) / 2, y, v < 0, size);
    });
  });
}
