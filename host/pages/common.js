const data = JSON.parse(document.getElementById('chart-data').textContent.replace(/\u3000/g, ' '));
const { labels, series, unit = '', colors: C } = data;
const canvas = document.getElementById('chart'), ctx = canvas.getContext('2d'), R = devicePixelRatio;
const W = 960, H = 600;
canvas.width = W * R;
canvas.height = H * R;
ctx.scale(R, R);
ctx.textBaseline = 'middle';

// Golden-angle hues, or tints.
const color = (i, n = C?.length) => n ? i < n ? C[i] : C[i % n] + 'fb73d95'.substr(i / n % 6, 2) : `hsl(${210 + i * 137.5},60%,${[50, 38, 70][i % 3]}%)`;
const num = v => v.toLocaleString('zh-CN', { notation: 'compact', maximumFractionDigits: 2 });
const sum = a => a.reduce((s, v) => s + v, 0);

function text(s, x, y, size = 12, align = 'center', color = '#333') {
  ctx.font = size + 'px "Microsoft YaHei",sans-serif';
  ctx.fillStyle = color;
  ctx.textAlign = align;
  ctx.fillText(s, x, y);
}

text(data.title || '数据对比', W / 2, 28, 'bold 22');
if (data.subtitle) text(data.subtitle, W / 2, 56, 14);
let yTop = data.subtitle ? 84 : 64;
