const data = JSON.parse(document.getElementById('chart-data').textContent.replace(/\u3000/g, ' '));
const { labels, series, unit = '' } = data;
const canvas = document.getElementById('chart'), ctx = canvas.getContext('2d');
const W = 960, H = 600;
canvas.width = W * devicePixelRatio; // sharp on high-DPI screens
canvas.height = H * devicePixelRatio;
ctx.scale(devicePixelRatio, devicePixelRatio);
ctx.textBaseline = 'middle';

// Golden-angle hues: neighbours never look alike.
const color = i => data.colors ? data.colors[i % data.colors.length] : `hsl(${210 + i * 137.5},60%,${[50, 38, 70][i % 3]}%)`;
const num = v => v.toLocaleString('zh-CN', { notation: 'compact', maximumFractionDigits: 2 });
const sum = list => list.reduce((a, v) => a + v, 0);

function text(s, x, y, size = 12, align = 'center', color = '#333') {
  ctx.font = size + 'px "Microsoft YaHei","PingFang SC","Noto Sans CJK SC",sans-serif';
  ctx.fillStyle = color;
  ctx.textAlign = align;
  ctx.fillText(s, x, y);
}

text(data.title || '数据对比', W / 2, 28, 'bold 22');
if (data.subtitle) text(data.subtitle, W / 2, 56, 14);
let yTop = data.subtitle ? 84 : 64;
