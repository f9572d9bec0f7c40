// Value axis with round ticks; zero always inside, so negative values hang below it.
function niceScale(min, max) {
  min = Math.min(0, min);
  max = Math.max(0, max);
  if (min === max) max = 1;
  var raw = (max - min) / 5;
  var mag = Math.pow(10, Math.floor(Math.log(raw) / Math.LN10));
  var step = [1, 2, 2.5, 5, 10].map(function (m) { return m * mag; }).filter(function (s) { return s >= raw; })[0];
  var lo = Math.floor(min / step) * step, hi = Math.ceil(max / step) * step;
  // Head room for the value labels above the highest bar or point.
  if (hi - max < step * 0.15 && max > 0) hi += step;
  if (min - lo < step * 0.3 && min < 0) lo -= step;
  return { min: lo, max: hi, step: step };
}

// Draws legend, axes, grid and category labels; returns the plot geometry.
function drawAxes(box, legendItems) {
  var all = [];
  data.series.forEach(function (s) { all = all.concat(s.values); });
  var scale = niceScale(Math.min.apply(null, all), Math.max.apply(null, all));
  var top = box.y + drawLegend(legendItems, box.x, box.y, box.w);
  ctx.font = font(12);
  var tickWidth = 0;
  for (var t = scale.min; t <= scale.max + scale.step / 2; t += scale.step)
    tickWidth = Math.max(tickWidth, ctx.measureText(fmt(t)).width);
  var n = data.labels.length;
  var left = box.x + tickWidth + 14;
  var right = box.x + box.w - 8;
  var band = (right - left) / n;
  var widest = 0;
  data.labels.forEach(function (l) { widest = Math.max(widest, ctx.measureText(l).width); });
  var tilt = widest > band - 6;
  var labelSpace = tilt ? Math.min(widest * 0.6 + 14, 90) : 26;
  if (data.unit) top += 20;
  var plot = { left: left, right: right, top: top + 8, bottom: box.y + box.h - labelSpace, band: band };
  plot.y = function (v) { return plot.bottom - (v - scale.min) / (scale.max - scale.min) * (plot.bottom - plot.top); };
  plot.x = function (i) { return left + band * (i + 0.5); };

  ctx.textBaseline = 'middle';
  for (t = scale.min; t <= scale.max + scale.step / 2; t += scale.step) {
    var y = Math.round(plot.y(t)) + 0.5;
    ctx.strokeStyle = Math.abs(t) < scale.step / 1e6 ? '#888' : '#e6e9ee';
    ctx.lineWidth = 1;
    ctx.beginPath(); ctx.moveTo(left, y); ctx.lineTo(right, y); ctx.stroke();
    ctx.fillStyle = '#666';
    ctx.textAlign = 'right';
    ctx.fillText(fmt(Math.abs(t) < scale.step / 1e6 ? 0 : t), left - 8, y);
  }
  if (data.unit) {
    ctx.textAlign = 'left';
    ctx.fillStyle = '#666';
    ctx.fillText('单位：' + unitText(), box.x, top - 8);
  }
  ctx.fillStyle = '#444';
  // Crowded labels: every second, third … one, so that none overlaps.
  var every = tilt ? Math.max(1, Math.ceil(17 / band)) : 1;
  data.labels.forEach(function (l, i) {
    if (i % every) return;
    ctx.save();
    ctx.translate(plot.x(i), plot.bottom + 8);
    if (tilt) {
      ctx.rotate(-Math.PI / 4);
      ctx.textAlign = 'right';
    } else {
      ctx.textAlign = 'center';
    }
    ctx.textBaseline = tilt ? 'middle' : 'top';
    ctx.fillText(l, 0, tilt ? 4 : 0);
    ctx.restore();
  });
  return plot;
}

// A value label beside a bar end or a point: above for positive values, below for negative.
function drawValueLabel(text, x, y, negative, size) {
  if (!text) return;
  ctx.font = font(size || 12);
  ctx.fillStyle = '#333';
  ctx.textAlign = 'center';
  ctx.textBaseline = negative ? 'top' : 'bottom';
  ctx.fillText(text, x, negative ? y + 4 : y - 4);
}
