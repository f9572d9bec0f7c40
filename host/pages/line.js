// Line chart: one line per series, a marker at every point.
function drawChart(frame) {
  const one = !series[1], color = k => colorAt(k, series.length, 1);
  const p = drawAxes(frame, series.map((s, k) => ({ name: s.name || data.title || '数值', color: color(k) })));
  // Labels of several lines would cover each other: those only on request.
  const shown = data.showValues ?? (data.showPercent || one && labels.length <= 24);
  series.forEach((s, k) => {
    const trace = () => { ctx.beginPath(); s.values.forEach((v, i) => ctx.lineTo(p.x(i), p.y(v))); };
    ctx.strokeStyle = ctx.fillStyle = color(k);
    if (one) { // a soft fill down to zero
      trace(); ctx.lineTo(p.x(s.values.length - 1), p.y(0)); ctx.lineTo(p.x(0), p.y(0));
      ctx.globalAlpha = 0.1; ctx.fill(); ctx.globalAlpha = 1;
    }
    ctx.lineWidth = 2.5; ctx.lineJoin = 'round'; trace(); ctx.stroke();
    ctx.lineWidth = 2;
    s.values.forEach((v, i) => {
      ctx.beginPath(); ctx.arc(p.x(i), p.y(v), 4, 0, 7); ctx.fillStyle = '#fff'; ctx.fill(); ctx.stroke();
      if (shown) valueLabel(valueText(v, sum(s.values)), p.x(i), p.y(v) + (v < 0 ? 3 : -3), v < 0);
    });
  });
}
