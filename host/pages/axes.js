// Legend, unit, grid and labels; returns the plot geometry. The value axis has round
// steps and always holds zero, so that negative values hang below it.
function drawAxes(frame, items) {
  const all = series.flatMap(s => s.values), hi = Math.max(0, ...all) || 1, lo = Math.min(0, ...all);
  const raw = (hi - lo) / 5, mag = 10 ** Math.floor(Math.log10(raw));
  const step = [1, 2, 2.5, 5, 10].map(m => m * mag).find(s => s >= raw);
  // In steps, with room for the value labels beyond the longest bars.
  const max = Math.ceil(hi / step + 0.15), min = lo < 0 ? Math.floor(lo / step - 0.3) : 0;
  const top = frame.y + drawLegend(items, frame.x, frame.y, frame.w) + (unit ? 28 : 8);
  pen(12, '#666', 'right');
  const ticks = [];
  for (let i = min; i <= max; i++) ticks.push(+(i * step).toPrecision(12));
  const left = frame.x + 14 + Math.max(...ticks.map(t => ctx.measureText(fmt(t)).width));
  const right = frame.x + frame.w - 8, band = (right - left) / labels.length;
  const widest = Math.max(...labels.map(l => ctx.measureText(l).width)), tilt = widest > band - 6;
  const room = tilt ? Math.min(widest * 0.6 + 14, 90) : 26, bottom = frame.y + frame.h - room;
  const p = { band, top, bottom, x: i => left + band * (i + 0.5), y: v => bottom - (v / step - min) / (max - min) * (bottom - top) };
  for (const t of ticks) {
    const y = Math.round(p.y(t));
    ctx.fillStyle = t ? '#e6e9ee' : '#888'; ctx.fillRect(left, y, right - left, 1);
    ctx.fillStyle = '#666'; ctx.fillText(fmt(t), left - 8, y);
  }
  ctx.textAlign = 'left';
  if (unit) ctx.fillText('单位：' + unit, frame.x, top - 16);
  // Crowded labels tilt, and only every second, third … shows.
  const every = tilt ? Math.ceil(17 / band) : 1;
  labels.forEach((l, i) => {
    if (i % every) return;
    ctx.save(); ctx.translate(p.x(i), bottom + 8); ctx.rotate(tilt ? -Math.PI / 4 : 0);
    pen(12, '#444', tilt ? 'right' : 'center', tilt ? 'middle' : 'top');
    ctx.fillText(l, 0, tilt ? 4 : 0, tilt ? room * 1.4 : band);
    ctx.restore();
  });
  return p;
}

// Above a positive bar end or point, below a negative one.
function valueLabel(text, x, y, negative, size = 12) {
  pen(size, '#333', 'center', negative ? 'top' : 'bottom');
  ctx.fillText(text, x, y + (negative ? 4 : -4));
}
