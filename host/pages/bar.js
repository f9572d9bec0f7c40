
// Bars from 0; one colour per item, or per series if several.
const y = axes(Math.min(0, ...all) * 1.2, Math.max(0, ...all));
const w = band * 0.7 / series.length;
series.forEach((s, k) => s.values.forEach((v, i) => {
  const left = x(i) - band * 0.35 + k * w;
  ctx.fillStyle = color(series[1] ? k : C ? i % C.length : i);
  ctx.fillRect(left, y(v), w - 1, y(0) - y(v));
  if (show(band / series.length - 4)) text(tag(v, s), left + w / 2, y(v) + (v < 0 ? 12 : -12));
}));
