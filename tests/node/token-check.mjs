// Token sizes of the reference chart pages and of the offline engine's answers,
// counted with real tokenizers: a model copies a page within its max_tokens.
//   node token-check.mjs path/to/shuhuibao-host
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';

const PAGE_LIMIT = 1200, ANSWER_LIMIT = 1800;

let encoders;
try {
  encoders = {
    cl100k: (await import('gpt-tokenizer/encoding/cl100k_base')).encode,
    o200k: (await import('gpt-tokenizer/encoding/o200k_base')).encode,
  };
} catch {
  console.log('SKIP: gpt-tokenizer is missing; run scripts/setup-node.sh');
  process.exit(77);
}

const STYLES = [
  ['柱形图，不同项目要用不同颜色显示。', 'chart0.html'],
  ['曲线图', 'chart1.html'],
  ['饼图，不同项目要用不同颜色显示。', 'chart2.html'],
];
const CITIES = ('北京 上海 广州 深圳 天津 重庆 成都 杭州 武汉 西安 南京 苏州 郑州 长沙 东莞 沈阳 青岛 合肥 佛山 宁波 '
  + '昆明 福州 无锡 厦门 济南 大连 哈尔滨 温州 石家庄 南宁 长春 泉州 贵阳 南昌 金华 常州 惠州 嘉兴 南通 徐州 '
  + '太原 台州 绍兴 烟台 兰州 潍坊 临沂 珠海 海口 扬州').split(' ');

// The figures as a user types them: one item a line.
function figures(n) {
  return CITIES.slice(0, n).map((c, i) => `${c} ${(1234.5 + i * 317.3 % 2000).toFixed(1)}`).join('，');
}

const host = spawn(process.argv[2], ['--listen', '127.0.0.1:0'], { stdio: ['ignore', 'pipe', 'inherit'] });
const address = await new Promise((resolve, reject) => {
  host.on('error', reject);
  host.on('exit', code => reject(new Error(`shuhuibao-host ended (${code}) before it listened`)));
  createInterface({ input: host.stdout }).once('line', resolve);
});
const base = address.startsWith('http') ? address : 'http://' + address;

const failures = [];
function measure(name, text, limit) {
  const counts = Object.entries(encoders).map(([enc, encode]) => [enc, encode(text).length]);
  console.log(name.padEnd(24), counts.map(([enc, n]) => `${enc} ${n}`).join('  '), `(limit ${limit})`);
  for (const [enc, n] of counts) if (n > limit) failures.push(`${name}: ${n} ${enc} tokens > ${limit}`);
}

try {
  for (const [words, file] of STYLES) {
    const page = await (await fetch(`${base}/ai/chart/demo/${file}`)).text();
    measure(file, page, PAGE_LIMIT);
    for (const n of [4, 20, 50]) {
      const body = {
        model: 'shuhuibao-offline',
        messages: [
          { role: 'system', content: `请参照以下代码生成${words}。【参考代码开始】${page}【参考代码结束】` },
          { role: 'user', content: `${figures(n)}。请按以上数据生成${words}` },
        ],
      };
      const reply = await (await fetch(`${base}/v1/chat/completions`, {
        method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(body),
      })).json();
      const answer = reply.choices?.[0]?.message?.content ?? '';
      // Only a faithful answer, with every item, is the measure of a model's answer.
      const block = answer.match(/id="chart-data">(.*?)<\/script>/s);
      const items = block ? JSON.parse(block[1]).labels.length : 0;
      if (items != n) failures.push(`${file} ${n} items: the answer draws ${items} items`);
      measure(`${file} ${n} items`, answer, ANSWER_LIMIT);
    }
  }
} finally {
  host.kill();
}
for (const f of failures) console.error('FAIL ' + f);
process.exit(failures.length ? 1 : 0);
