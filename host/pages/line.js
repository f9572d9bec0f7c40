
// Lines; the axis starts near the data.
const y = axes(Math.min(...all), Math.max(...all));
series.forEach((s, k) => {
  ctx.strokeStyle = color(k);
  ctx.lineWidth = 2.5;
  ctx.beginPath();
  s.values.forEach((v, i) => ctx.lineTo(x(i), y(v)));
  ctx.stroke();
  s.values.forEach((v, i) => {
    ctx.beginPath();
    ctx.arc(x(i), y(v), 4, 0, 7);
    ctx.fillStyle = color(k);
    ctx.fill();
    if (show(series[1] ? 0 : band - 4)) text(tag(v, s), x(i), y(v) - 14);
  });
});
