
// Lines with dots; the axis starts near the data, not at 0.
const y = axes(Math.min(...all), Math.max(...all));
const show = data.showValues ?? (!series[1] && labels.length <= 24);
series.forEach((s, k) => {
  ctx.strokeStyle = color(k);
  ctx.lineWidth = 2.5;
  ctx.beginPath();
  s.values.forEach((v, i) => ctx.lineTo(x(i), y(v)));
  ctx.stroke();
  s.values.forEach((v, i) => {
    ctx.beginPath();
    ctx.arc(x(i), y(v), 4, 0, 7);
    ctx.fillStyle = '#fff';
    ctx.fill();
    ctx.stroke();
    if (show) text(tag(v, s), x(i), y(v) - 14);
  });
});
