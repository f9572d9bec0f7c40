// 数据全在上面 id 为 chart-data 的块里，换数据只改那一块；可选键：colors（颜色列表）、showValues、showPercent（true/false）。
const canvas = document.getElementById('chart'), ctx = canvas.getContext('2d');
const FONT = getComputedStyle(document.body).fontFamily;
const PALETTE = '#4e79a7 #f28e2b #e15759 #76b7b2 #59a14f #edc948 #b07aa1 #ff9da7 #9c755f #bab0ac'.split(' ');
let data = {};
try { data = JSON.parse(document.getElementById('chart-data').textContent.replace(/\u3000/g, ' ')) || {}; } catch (e) {}
const labels = (data.labels || []).map(String), colors = data.colors || [];
const series = (data.series || []).filter(s => s && s.values).map(s => ({ name: s.name, values: s.values.map(v => +v || 0) }));
const unit = (data.unit || '').replace(/℃/g, '°C'); // some fonts lack ℃

function pen(size, color, align = 'center', base = 'middle') {
  ctx.font = size + 'px ' + FONT; ctx.fillStyle = color; ctx.textAlign = align; ctx.textBaseline = base;
}

// Colour of item i of n; one chosen colour turns into shades where items must differ.
function colorAt(i, n, differ) {
  const list = colors.length ? colors : PALETTE, k = 0.85 * i / (n - 1) - 0.35;
  if (list[1] || !differ || n < 2) return list[i % list.length];
  ctx.fillStyle = list[0]; // read back as #rrggbb
  const hex = ctx.fillStyle;
  return 'rgb(' + [1, 3, 5].map(j => { const c = parseInt(hex.substr(j, 2), 16); return k < 0 ? c * (1 + k) : c + (255 - c) * k; }) + ')';
}

const fmt = v => v.toLocaleString('zh-CN', { maximumFractionDigits: 2 });
const sum = list => list.reduce((a, v) => a + Math.abs(v), 0);

// What showValues / showPercent ask for; pies show shares by default.
function valueText(v, total, pie) {
  const p = (v / total * 100).toFixed(1) + '%', s = (data.showValues ?? !pie) ? fmt(v) + (unit == '%' ? '%' : '') : '';
  return !(data.showPercent ?? pie) ? s : s ? s + ' (' + p + ')' : p;
}

function box(x, y, w, h, r) {
  ctx.beginPath(); ctx.roundRect ? ctx.roundRect(x, y, w, h, r) : ctx.rect(x, y, w, h); ctx.fill();
}

// Legend items [{name, color}], centred when they fit on one line; returns the height used.
function drawLegend(items, x, y, width) {
  pen(13, '#444', 'left');
  const ws = items.map(it => 38 + ctx.measureText(it.name).width), all = sum(ws);
  let cx = all < width ? x + (width - all) / 2 : x, cy = y + 10;
  items.forEach((it, i) => {
    if (cx + ws[i] > x + width + 18) cx = x, cy += 22;
    ctx.fillStyle = it.color; box(cx, cy - 6, 14, 12, 3);
    ctx.fillStyle = '#444'; ctx.fillText(it.name, cx + 20, cy);
    cx += ws[i];
  });
  return items.length && cy - y + 18;
}

function render() {
  const W = Math.max(300, Math.min(canvas.parentNode.clientWidth - 32, 968));
  const H = Math.round(Math.max(300, Math.min(W * 0.6, innerHeight - 110))), top = data.title ? 48 : 14;
  const dpr = devicePixelRatio || 1; // crisp on high-DPI screens
  canvas.width = W * dpr; canvas.height = H * dpr;
  canvas.style.cssText = `width:${W}px;height:${H}px`;
  ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
  ctx.fillStyle = '#fff'; ctx.fillRect(0, 0, W, H);
  pen('bold 20', '#222', 'center', 'top');
  if (data.title) ctx.fillText(document.title = data.title, W / 2, 14, W - 20);
  if (labels.length && series.length) drawChart({ x: 16, y: top, w: W - 32, h: H - top - 12 });
  else pen(16, '#888'), ctx.fillText('没有数据', W / 2, H / 2);
}

render();
onresize = render;
document.getElementById('save').onclick = () => canvas.toBlob(b => {
  const a = document.createElement('a');
  a.href = URL.createObjectURL(b); a.download = (data.title || '统计图') + '.png'; a.click();
});
