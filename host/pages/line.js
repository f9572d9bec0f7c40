// Line chart: one line per series, a marker at every point.
function drawChart(box) {
  var legend = data.series.map(function (s, i) {
    return { name: s.name || data.title || '数值', color: colorAt(i, data.series.length, true) };
  });
  var plot = drawAxes(box, legend);
  // Labels of several lines would cover each other: those only on request.
  var labels = data.showValues === true || data.showPercent === true ||
    (data.showValues === undefined && data.series.length === 1 && data.labels.length <= 24);
  data.series.forEach(function (s, k) {
    var color = hexColor(colorAt(k, data.series.length, true));
    var total = seriesTotal(s.values);
    if (data.series.length === 1) {
      var fill = ctx.createLinearGradient(0, plot.top, 0, plot.bottom);
      fill.addColorStop(0, color + '33');
      fill.addColorStop(1, color + '05');
      ctx.fillStyle = fill;
      ctx.beginPath();
      ctx.moveTo(plot.x(0), plot.y(0));
      s.values.forEach(function (v, i) { ctx.lineTo(plot.x(i), plot.y(v)); });
      ctx.lineTo(plot.x(s.values.length - 1), plot.y(0));
      ctx.closePath();
      ctx.fill();
    }
    ctx.strokeStyle = color;
    ctx.lineWidth = 2.5;
    ctx.lineJoin = 'round';
    ctx.beginPath();
    s.values.forEach(function (v, i) { if (i) ctx.lineTo(plot.x(i), plot.y(v)); else ctx.moveTo(plot.x(i), plot.y(v)); });
    ctx.stroke();
    s.values.forEach(function (v, i) {
      ctx.beginPath();
      ctx.arc(plot.x(i), plot.y(v), 4, 0, Math.PI * 2);
      ctx.fillStyle = '#fff';
      ctx.fill();
      ctx.lineWidth = 2;
      ctx.stroke();
      if (labels) drawValueLabel(valueText(v, total, false), plot.x(i), plot.y(v) + (v < 0 ? 3 : -3), v < 0, 12);
    });
  });
}
