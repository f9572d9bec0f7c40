
const all = series.flatMap(s => s.values);
const band = (W - 110) / labels.length, x = i => 80 + band * (i + .5);
const show = w => data.showValues ?? all.every(v => ctx.measureText(num(v)).width < w);
const tag = (v, s) => data.showPercent ? (v / sum(s.values) * 100).toFixed(1) + '%' : num(v);

if (series[1]) {
  series.forEach((s, k) => text('■ ' + s.name, 80, yTop + k * 20, 14, 'left', color(k)));
  yTop += series.length * 20 + 6;
}

function axes(lo, hi) {
  const raw = (hi - lo || 1) / 5;
  const step = [1, 2, 5, 10].map(m => m * 10 ** Math.floor(Math.log10(raw))).find(s => s >= raw);
  const min = Math.floor(lo / step) * step, max = min + Math.ceil((hi - min) / step || 1) * step;
  const tilt = labels.some(l => l.length * 12 > band), bottom = tilt ? 520 : 560;
  const y = v => bottom - (v - min) / (max - min) * (bottom - 40 - yTop);
  if (unit) text('单位：' + unit, 20, yTop + 6, 12, 'left');
  for (let t = min; t < max + step / 2; t += step) {
    ctx.fillStyle = Math.round(t / step) ? '#eee' : '#999';
    ctx.fillRect(80, y(t), W - 110, 1);
    text(num(t), 72, y(t), 12, 'right');
  }
  labels.forEach((l, i) => {
    ctx.save();
    ctx.translate(x(i), bottom + 17);
    ctx.rotate(tilt ? -0.8 : 0);
    text(l, 0, 0, 12, tilt ? 'right' : 'center');
    ctx.restore();
  });
  return y;
}
