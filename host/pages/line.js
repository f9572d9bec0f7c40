
const lo = Math.min(...all), hi = Math.max(...all), y = axes(lo - (hi - lo) / 8, hi);
series.forEach((s, k) => {
  ctx.strokeStyle = color(k);
  ctx.lineWidth = 3;
  ctx.beginPath();
  s.values.forEach((v, i) => ctx.lineTo(x(i), y(v)));
  ctx.stroke();
  s.values.forEach((v, i, a) => {
    ctx.beginPath();
    ctx.arc(x(i), y(v), 4, 0, 7);
    ctx.fillStyle = color(k);
    ctx.fill();
    if (show(series[1] ? 0 : band - 4)) text(tag(v, s), x(i), y(v) + (v < a[i - 1] || v < a[i + 1] ? 16 : -14));
  });
});
