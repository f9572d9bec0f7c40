// 数绘宝统计图：图里的数据全在上面 id 为 chart-data 的块里，换数据只需改那一块。
// type 为 bar、line 或 pie；colors、showValues、showPercent 可以不写。
var FONT = '"Microsoft YaHei","PingFang SC","Noto Sans CJK SC","WenQuanYi Micro Hei",sans-serif';
var PALETTE = ['#4e79a7', '#f28e2b', '#e15759', '#76b7b2', '#59a14f', '#edc948', '#b07aa1', '#ff9da7', '#9c755f', '#bab0ac'];
var canvas = document.getElementById('chart');
var ctx = canvas.getContext('2d');
var data = readData();

function readData() {
  var d = {};
  try { d = JSON.parse(document.getElementById('chart-data').textContent.replace(/\u3000/g, ' ')); } catch (e) { d = {}; }
  d.labels = (d.labels || []).map(String);
  d.series = (d.series || []).filter(function (s) { return s && s.values; }).map(function (s) {
    return { name: s.name || '', values: s.values.map(function (v) { return Number(v) || 0; }) };
  });
  d.colors = d.colors || [];
  return d;
}

function font(size, bold) { return (bold ? 'bold ' : '') + size + 'px ' + FONT; }

// Colour of item i of n; one chosen colour spreads into shades where items must differ.
function colorAt(i, n, mustDiffer) {
  var list = data.colors.length ? data.colors : PALETTE;
  if (list.length === 1 && mustDiffer && n > 1) return shade(list[0], i / (n - 1));
  return list[i % list.length];
}

// Any CSS colour as #rrggbb (the canvas normalises it), so that alpha can be appended.
function hexColor(color) {
  ctx.fillStyle = color;
  return ctx.fillStyle;
}

function shade(color, t) {
  var hex = hexColor(color);
  if (hex.charAt(0) !== '#') return color;
  var k = -0.35 + 0.85 * t;
  var out = '#';
  for (var i = 1; i < 7; i += 2) {
    var c = parseInt(hex.substr(i, 2), 16);
    c = k < 0 ? c * (1 + k) : c + (255 - c) * k;
    out += ('0' + Math.round(c).toString(16)).slice(-2);
  }
  return out;
}

function fmt(v) {
  return Number(v).toLocaleString('zh-CN', { maximumFractionDigits: 2 });
}

// The unit as drawn; some CJK fonts have an empty glyph for the one-character degree sign.
function unitText() {
  return (data.unit || '').replace(/\u2103/g, '°C');
}

function percentText(v, total) {
  return total ? (v / total * 100).toFixed(1) + '%' : '';
}

function seriesTotal(values) {
  return values.reduce(function (a, v) { return a + Math.abs(v); }, 0);
}

// The text shown at a bar, point or slice, as showValues / showPercent ask.
function valueText(v, total, percentByDefault) {
  var showPercent = data.showPercent === undefined ? percentByDefault : data.showPercent;
  var showValue = data.showValues === undefined ? !percentByDefault : data.showValues;
  var parts = [];
  if (showValue) parts.push(fmt(v) + (data.unit === '%' ? '%' : ''));
  if (showPercent) parts.push(showValue ? '(' + percentText(v, total) + ')' : percentText(v, total));
  return parts.join(' ');
}

function legendWidth(items) {
  ctx.font = font(13);
  return items.reduce(function (w, it) { return w + 38 + ctx.measureText(it.name).width; }, 0);
}

// Legend items [{name, color}] centred in rows; returns the height used.
function drawLegend(items, x, y, width) {
  if (!items.length) return 0;
  ctx.font = font(13);
  var rows = [[]], rowWidth = [0];
  items.forEach(function (it) {
    var w = 14 + 6 + ctx.measureText(it.name).width + 18;
    var r = rows.length - 1;
    if (rowWidth[r] + w > width && rows[r].length) { rows.push([]); rowWidth.push(0); r++; }
    rows[r].push({ it: it, w: w });
    rowWidth[r] += w;
  });
  ctx.textBaseline = 'middle';
  ctx.textAlign = 'left';
  rows.forEach(function (row, r) {
    var cx = x + (width - rowWidth[r] + 18) / 2, cy = y + r * 22 + 10;
    row.forEach(function (cell) {
      ctx.fillStyle = cell.it.color;
      roundRect(cx, cy - 6, 14, 12, 3);
      ctx.fill();
      ctx.fillStyle = '#444';
      ctx.fillText(cell.it.name, cx + 20, cy);
      cx += cell.w;
    });
  });
  return rows.length * 22 + 6;
}

function roundRect(x, y, w, h, r) {
  r = Math.max(0, Math.min(r, Math.abs(w) / 2, Math.abs(h) / 2));
  ctx.beginPath();
  ctx.moveTo(x + r, y);
  ctx.arcTo(x + w, y, x + w, y + h, r);
  ctx.arcTo(x + w, y + h, x, y + h, r);
  ctx.arcTo(x, y + h, x, y, r);
  ctx.arcTo(x, y, x + w, y, r);
  ctx.closePath();
}

function render() {
  var card = canvas.parentNode;
  var width = Math.max(300, Math.min(card.clientWidth - 32, 968));
  var height = Math.round(Math.max(300, Math.min(width * 0.6, window.innerHeight - 110)));
  var dpr = window.devicePixelRatio || 1;
  canvas.style.width = width + 'px';
  canvas.style.height = height + 'px';
  canvas.width = Math.round(width * dpr);
  canvas.height = Math.round(height * dpr);
  ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
  ctx.fillStyle = '#fff';
  ctx.fillRect(0, 0, width, height);
  var top = 14;
  if (data.title) {
    ctx.font = font(20, true);
    ctx.fillStyle = '#222';
    ctx.textAlign = 'center';
    ctx.textBaseline = 'top';
    ctx.fillText(data.title, width / 2, top, width - 20);
    document.title = data.title;
    top += 34;
  }
  var box = { x: 16, y: top, w: width - 32, h: height - top - 12 };
  if (!data.labels.length || !data.series.length) {
    ctx.font = font(16);
    ctx.fillStyle = '#888';
    ctx.textAlign = 'center';
    ctx.fillText('没有可以画的数据', width / 2, height / 2);
    return;
  }
  drawChart(box);
}

function saveImage() {
  var name = (data.title || '统计图') + '.png';
  var link = document.createElement('a');
  link.download = name;
  if (canvas.toBlob) {
    canvas.toBlob(function (blob) {
      link.href = URL.createObjectURL(blob);
      link.click();
      setTimeout(function () { URL.revokeObjectURL(link.href); }, 1000);
    });
  } else {
    link.href = canvas.toDataURL('image/png');
    link.click();
  }
}

window.addEventListener('load', function () {
  // A saved copy may carry stray text between the tags; it must not push the chart down.
  Array.prototype.slice.call(document.body.childNodes).forEach(function (n) {
    if (n.nodeType === 3) document.body.removeChild(n);
  });
  render();
});
window.addEventListener('resize', render);
document.getElementById('save').addEventListener('click', saveImage);
