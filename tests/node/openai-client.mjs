// The host's engine as the official OpenAI client sees it: a whole answer, a streamed
// one, the model list and an error. Usage: node openai-client.mjs PATH/TO/shuhuibao-host
// Exits 77 (skipped) when the client is not installed.
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';
import assert from 'node:assert/strict';

let OpenAI;
try {
  ({ default: OpenAI } = await import('openai'));
} catch {
  console.log('SKIPPED: the openai package is missing; run scripts/setup-node.sh');
  process.exit(77);
}

const guard = setTimeout(() => {
  console.error('FAILED: no end after 60 s');
  process.exit(1);
}, 60_000);

const host = spawn(process.argv[2], ['--listen', '127.0.0.1:0'], {
  stdio: ['ignore', 'pipe', 'inherit'],
});
const address = await new Promise((resolve, reject) => {
  host.on('error', reject);
  host.on('exit', (code) => reject(new Error(`host ended with ${code}`)));
  createInterface({ input: host.stdout }).once('line', resolve);
});

const ask = [
  { role: 'system', content: '你是统计图助手。' },
  { role: 'user', content: '苹果 120，香蕉 80，橘子 60。请按以上数据生成饼图' },
];
const client = new OpenAI({ baseURL: `${address}/v1`, apiKey: 'sk-test', maxRetries: 0 });

try {
  const whole = await client.chat.completions.create({ model: 'shuhuibao-offline', messages: ask });
  assert.equal(whole.object, 'chat.completion');
  assert.match(whole.id, /^chatcmpl-/);
  assert.equal(whole.choices[0].index, 0);
  assert.equal(whole.choices[0].message.role, 'assistant');
  assert.equal(whole.choices[0].finish_reason, 'stop');
  assert.match(whole.choices[0].message.content, /<canvas/);
  assert.ok(whole.usage.total_tokens > 0);

  const stream = await client.chat.completions.create({
    model: 'shuhuibao-offline',
    messages: ask,
    stream: true,
    stream_options: { include_usage: true },
  });
  let text = '';
  let chunks = 0;
  let finish = null;
  let usage = null;
  for await (const chunk of stream) {
    assert.equal(chunk.object, 'chat.completion.chunk');
    if (chunk.usage) usage = chunk.usage;
    if (chunk.choices.length === 0) continue;
    chunks += 1;
    text += chunk.choices[0].delta.content ?? '';
    if (chunk.choices[0].finish_reason) finish = chunk.choices[0].finish_reason;
  }
  assert.ok(chunks > 10, `only ${chunks} chunks`);
  assert.equal(finish, 'stop');
  assert.equal(text, whole.choices[0].message.content);
  assert.ok(usage && usage.total_tokens > 0);

  const models = await client.models.list();
  assert.ok(models.data.some((m) => m.id === 'shuhuibao-offline'));

  // A base URL without /v1, as several clients build it.
  const bare = new OpenAI({ baseURL: address, apiKey: 'sk-test', maxRetries: 0 });
  const again = await bare.chat.completions.create({ model: 'x', messages: ask });
  assert.equal(again.model, 'x');

  await assert.rejects(
    client.chat.completions.create({ model: 'shuhuibao-offline', messages: [] }),
    (e) => e instanceof OpenAI.BadRequestError && e.status === 400 && /messages/.test(e.message),
  );
  await assert.rejects(client.models.retrieve('gpt-4o'), (e) => e instanceof OpenAI.NotFoundError);
  console.log(`PASSED: whole, streamed (${chunks} chunks), models, errors`);
} finally {
  clearTimeout(guard);
  host.removeAllListeners('exit');
  host.kill('SIGTERM');
}
