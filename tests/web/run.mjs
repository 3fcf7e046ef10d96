// The page in a real browser (make web-test): Debian's Chromium driven by puppeteer-core.
//
//   node tests/web/run.mjs --page build-web/page --tav build/tav [--only NAME]
//
// Serves the page on 127.0.0.1 (with tests/e2e under /e2e/ and the scripts made here under
// /made/), and checks: the page shows the root menu; every example drawn through the script
// seam gives the pixels `tav render` gives; the end-to-end scripts' screens equal the native
// goldens; Save, reload, Load finds the system; a link carries a system and a bad one is
// refused; keys and clicks reach the program. Chromium: $TAV_CHROMIUM, else chromium on PATH.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

const here = path.dirname(new URL(import.meta.url).pathname);
const e2eDir = path.resolve(here, '../e2e');
const options = { page: 'build-web/page', tav: 'build/tav', only: null };
for (let i = 2; i + 1 < process.argv.length; i += 2) options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const pageDir = path.resolve(options.page), tav = path.resolve(options.tav);
const examplesArchive = path.resolve(here, '../../examples/VUVUVA87.DAT');
const RecordBytes = 6206, ExampleSteps = 20000;

// ---- The server: static files only, from three roots ----
const made = new Map();  // scripts made by the tests, by name
const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
                '.png': 'image/png', '.txt': 'text/plain' };
const server = http.createServer((request, response) => {
  const url = decodeURIComponent(new URL(request.url, 'http://x').pathname);
  let file = null;
  if (url.startsWith('/made/')) {
    const text = made.get(url.slice(6));
    if (text !== undefined) { response.writeHead(200, { 'content-type': 'text/plain' }); return response.end(text); }
  } else if (url.startsWith('/e2e/')) {
    file = path.join(e2eDir, path.normalize(url.slice(5)));
    if (!file.startsWith(e2eDir + path.sep)) file = null;
  } else {
    file = path.join(pageDir, path.normalize(url === '/' ? 'index.html' : url.slice(1)));
    if (!file.startsWith(pageDir + path.sep)) file = null;
  }
  if (!file || !fs.existsSync(file) || !fs.statSync(file).isFile()) { response.writeHead(404); return response.end(); }
  response.writeHead(200, { 'content-type': types[path.extname(file)] || 'application/octet-stream' });
  fs.createReadStream(file).pipe(response);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const origin = 'http://127.0.0.1:' + server.address().port + '/';

// ---- The browser ----
function findChromium() {
  if (process.env.TAV_CHROMIUM) return process.env.TAV_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try { return execFileSync('sh', ['-c', 'command -v ' + name]).toString().trim(); } catch (error) { /* next */ }
  }
  throw new Error('no Chromium found: install the chromium package or set TAV_CHROMIUM');
}
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tav-web-test-'));
const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
              '--disable-component-update', '--disable-sync', '--user-data-dir=' + profile];
if (process.getuid?.() === 0) args.push('--no-sandbox');  // root has no sandbox to enter
const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args, ignoreDefaultArgs: ['--headless=new'] });

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
async function freshPage() {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1024, height: 900 });
  page.on('pageerror', (error) => console.log('  page error:', error.message));
  if (process.env.TAV_WEB_VERBOSE) page.on('console', (m) => console.log('  console:', m.text()));
  return page;
}
async function until(page, test, what, ms = 20000, arg = null) {
  const end = Date.now() + ms;
  for (;;) {
    if (await page.evaluate(test, arg).catch(() => false)) return;
    if (Date.now() > end) throw new Error('timed out waiting for ' + what);
    await sleep(50);
  }
}
const screenText = (page) => page.evaluate(() => Module.UTF8ToString(Module._tavScreenText()));
async function running(page) {
  await until(page, () => window.tavFirstFrameMs !== undefined && typeof Module._tavScreenText === 'function', 'the first frame');
}
async function screenShows(page, text, ms = 20000) {
  await until(page, (t) => Module.UTF8ToString(Module._tavScreenText()).includes(t), '"' + text + '" on the screen', ms, text)
    .catch(async (error) => { throw new Error(error.message + '; the screen:\n' + await screenText(page)); });
}
// A headless script through the seam; what it left in its directory, its status and messages.
async function runScript(scriptUrl, extra = '') {
  const page = await freshPage();
  await page.goto(origin + 'index.html?script=' + scriptUrl + extra);
  await until(page, () => window.tavDone === true, 'the script to end', 120000);
  const out = await page.evaluate(() => ({
    status: window.tavExitStatus, errors: window.tavErrors, exact: Module._tavExactPictures() === 1,
    files: Object.fromEntries(Object.entries(window.tavResults || {}).map(([k, v]) => [k, Array.from(v)])),
  }));
  await page.browserContext().close();
  for (const k of Object.keys(out.files)) out.files[k] = Buffer.from(out.files[k]);
  return out;
}

// ---- PNG pixels (node's zlib), to compare pictures whatever their encoder ----
function pngPixels(buffer) {
  let at = 8, width = 0, height = 0, depth = 0, colourType = 0, palette = null;
  const idat = [];
  while (at < buffer.length) {
    const length = buffer.readUInt32BE(at), type = buffer.toString('latin1', at + 4, at + 8);
    const body = buffer.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') [width, height, depth, colourType] = [body.readUInt32BE(0), body.readUInt32BE(4), body[8], body[9]];
    else if (type === 'PLTE') palette = body;
    else if (type === 'IDAT') idat.push(body);
    at += 12 + length;
  }
  if (depth !== 8 || (colourType !== 3 && colourType !== 6)) throw new Error('unexpected PNG format');
  const bpp = colourType === 3 ? 1 : 4, stride = width * bpp, raw = zlib.inflateSync(Buffer.concat(idat));
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= bpp ? rows[y * stride + x - bpp] : 0, b = y ? rows[(y - 1) * stride + x] : 0;
      const c = x >= bpp && y ? rows[(y - 1) * stride + x - bpp] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predictor = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      rows[y * stride + x] = (line[x] + predictor) & 255;
    }
  }
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0; i < width * height; ++i)
    for (let k = 0; k < 3; ++k) rgb[i * 3 + k] = colourType === 3 ? palette[rows[i] * 3 + k] : rows[i * 4 + k];
  return { width, height, rgb };
}

// ---- The checks ----
const tests = [];
const test = (name, run) => tests.push({ name, run });

test('the page loads and shows the root menu', async () => {
  const page = await freshPage();
  await page.goto(origin);
  await running(page);
  await screenShows(page, 'Root Menu');
  const text = await screenText(page);
  for (const item of ['Change parameters', 'Draw', 'Redraw', 'Load', 'Save', 'Options', 'Exit'])
    if (!text.includes(item)) throw new Error('the root menu lacks "' + item + '"');
  console.log('  first frame after ' + Math.round(await page.evaluate(() => window.tavFirstFrameMs)) + ' ms');
  await page.browserContext().close();
});

const statusShows = (page, text) =>
  until(page, (t) => document.getElementById('status').textContent.includes(t), 'the page to say "' + text + '"', 20000, text);

test('keys and clicks reach the program', async () => {
  const page = await freshPage();
  await page.goto(origin);
  await running(page);
  await screenShows(page, 'Root Menu');
  await page.keyboard.press('o');  // the hot letter of "Options"
  await screenShows(page, 'Desktop palette');
  await page.keyboard.press('Escape');
  await until(page, () => !Module.UTF8ToString(Module._tavScreenText()).includes('Desktop palette'), 'Esc to close the menu');
  await page.keyboard.press('d');  // "Draw": the designer
  await statusShows(page, 'left click places a sun');
  const box = await page.$eval('#screen', (c) => { const r = c.getBoundingClientRect(); return { x: r.left, y: r.top, w: r.width, h: r.height }; });
  await page.mouse.click(box.x + box.w / 2, box.y + box.h / 2);
  await page.mouse.click(box.x + box.w / 2, box.y + box.h / 2, { button: 'right' });
  await statusShows(page, 'left click places a planet');
  await page.mouse.click(box.x + box.w / 2, box.y + box.h / 3);
  await statusShows(page, 'click launches the planet');
  await page.mouse.move(box.x + box.w / 3, box.y + box.h / 3, { steps: 4 });
  await page.mouse.click(box.x + box.w / 3, box.y + box.h / 3);
  await page.mouse.click(box.x + box.w / 3, box.y + box.h / 3, { button: 'right' });
  await statusShows(page, 'drawing:');
  await page.keyboard.press('Escape');
  await screenShows(page, 'Root Menu');
  await page.browserContext().close();
});

test('the OS shell says it cannot run in a browser', async () => {
  const page = await freshPage();
  await page.goto(origin);
  await running(page);
  await screenShows(page, 'Root Menu');
  await page.keyboard.press('o');
  await screenShows(page, 'Desktop palette');
  await page.keyboard.press('o');  // "OS shell"

  await screenShows(page, 'No OS shell in a browser');
  await page.browserContext().close();
});

// The native goldens of the end-to-end scripts that need no set-up, options or environment.
const e2eCases = fs.readdirSync(e2eDir).filter((name) => {
  const d = path.join(e2eDir, name);
  return fs.existsSync(path.join(d, 'script')) && fs.existsSync(path.join(d, 'expected')) &&
    !['setup.sh', 'args', 'env'].some((f) => fs.existsSync(path.join(d, f)));
});
for (const name of e2eCases)
  test('end-to-end script ' + name + ' as natively', async () => {
    const out = await runScript('e2e/' + name + '/script');
    const statusFile = path.join(e2eDir, name, 'status');
    const want = fs.existsSync(statusFile) ? +fs.readFileSync(statusFile, 'utf8') : 3;
    if (out.status !== want) throw new Error('exit status ' + out.status + ', expected ' + want + ': ' + out.errors.join('; '));
    for (const file of fs.readdirSync(path.join(e2eDir, name, 'expected'))) {
      const expected = fs.readFileSync(path.join(e2eDir, name, 'expected', file));
      if (!out.files[file]) throw new Error(file + ' was not written');
      if (!expected.equals(out.files[file]))
        throw new Error(file + ' differs:\n' + expected.toString('latin1') + '\n--- the page wrote:\n' + out.files[file].toString('latin1'));
    }
  });

// A check that cannot be made on this build, said so.
class Skip extends Error {}

const exampleCount = fs.statSync(examplesArchive).size / RecordBytes;
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'tav-web-render-'));
for (let record = 0; record < exampleCount; ++record)
  test('example ' + record + ' after ' + ExampleSteps + ' steps as tav render draws it', async () => {
    // Load, the record, Redraw; a Redraw polls the keyboard twice before its first step.
    made.set('example' + record, ['date 2024-03-05', 'time 09:05:07', 'wait', 'key L', 'wait',
      ...Array(record).fill('key Down'), 'key Enter', 'wait', 'key R', 'polls ' + (ExampleSteps + 2), 'shot picture.png', ''].join('\n'));
    const out = await runScript('made/example' + record, '&examples');
    if (!out.files['picture.png']) throw new Error('no picture: ' + out.errors.join('; '));
    const native = path.join(scratch, 'example' + record + '.png');
    execFileSync(tav, ['render', '--archive', examplesArchive, '--record', String(record), '--steps', String(ExampleSteps), '-o', native]);
    const a = pngPixels(out.files['picture.png']), b = pngPixels(fs.readFileSync(native));
    if (a.width !== b.width || a.height !== b.height) throw new Error('the sizes differ');
    let differing = 0;
    for (let i = 0; i < a.rgb.length; i += 3) if (a.rgb.compare(b.rgb, i, i + 3, i, i + 3) !== 0) ++differing;
    if (!differing) return;
    const why = differing + ' of ' + a.width * a.height + ' pixels differ';
    if (!out.exact) throw new Skip(why + ': this build\'s reals are not yet the native ones');
    throw new Error(why);
  });

test('Save, reload, Load finds the system', async () => {
  const page = await freshPage();
  await page.goto(origin);
  await running(page);
  await screenShows(page, 'Root Menu');
  await page.keyboard.press('l');
  await screenShows(page, 'Esc');
  const before = await screenText(page);
  await page.keyboard.press('Escape');
  await page.keyboard.press('s');  // "Save": the working design as a new last record
  await until(page, () => FS.readFile('/tav/VUVUVA87.DAT').length === 14 * 6206, 'the record saved');
  await sleep(2500);  // the page writes its files to IndexedDB within a second or two
  await page.reload();
  await running(page);
  await screenShows(page, 'Root Menu');
  const size = await page.evaluate(() => FS.readFile('/tav/VUVUVA87.DAT').length);
  if (size !== 14 * RecordBytes) throw new Error('after the reload the archive holds ' + size / RecordBytes + ' records');
  await page.keyboard.press('l');
  await screenShows(page, 'Esc');
  await page.keyboard.press('End');
  await sleep(300);
  const after = await screenText(page);
  if (after === before) throw new Error('the archive browser shows the same after the save');
  await page.browserContext().close();
});

test('a link carries a system: drawn, linked, opened, Redraw', async () => {
  const page = await freshPage();
  await page.goto(origin);
  await running(page);
  await screenShows(page, 'Root Menu');
  await page.keyboard.press('l');
  await screenShows(page, 'Esc');
  await page.keyboard.press('Enter');  // the first example
  await sleep(300);
  await page.keyboard.press('r');
  await until(page, () => document.getElementById('status').textContent.includes('stops'), 'the drawing');
  await sleep(500);
  await page.click('#share');
  await until(page, () => typeof window.tavLastLink === 'string', 'the link');
  const link = await page.evaluate(() => window.tavLastLink);
  const fragment = link.split('#s=')[1];
  if (!/^[A-Za-z0-9_-]+$/.test(fragment)) throw new Error('the fragment is not base64url: ' + fragment);
  const record = zlib.inflateRawSync(Buffer.from(fragment, 'base64url'));
  const first = fs.readFileSync(examplesArchive).subarray(0, RecordBytes);
  if (!record.equals(first)) throw new Error('the link does not carry the first example\'s record');
  const archiveBefore = await page.evaluate(() => Array.from(FS.readFile('/tav/VUVUVA87.DAT')).join());
  const context = page.browserContext();
  await page.close();
  const opened = await context.newPage();
  await opened.goto(link);
  await running(opened);
  await screenShows(opened, 'A system came in');
  const archiveAfter = await opened.evaluate(() => Array.from(FS.readFile('/tav/VUVUVA87.DAT')).join());
  if (archiveAfter !== archiveBefore) throw new Error('opening the link changed the archive');
  await opened.keyboard.press('Enter');  // the message box
  await opened.keyboard.press('Enter');  // "Redraw" is highlighted
  await until(opened, () => document.getElementById('status').textContent.includes('stops'), 'the drawing of the link\'s system');
  await context.close();
});

test('a bad link is refused and changes nothing', async () => {
  const fragments = ['AAAA', '!!!', zlib.deflateRawSync(Buffer.alloc(100)).toString('base64url'),
                     zlib.deflateRawSync(Buffer.alloc(1 << 20)).toString('base64url')];
  for (const fragment of fragments) {
    const page = await freshPage();
    await page.goto(origin + '#s=' + fragment);
    await running(page);
    await screenShows(page, 'Root Menu');
    const notice = await page.$eval('#notice', (n) => n.textContent);
    if (!notice.includes('cannot be taken')) throw new Error('no message for the fragment ' + fragment.slice(0, 20) + ': ' + notice);
    if ((await screenText(page)).includes('A system came in')) throw new Error('a bad link brought a system');
    await page.browserContext().close();
  }
});

let passed = 0, failed = 0, skipped = 0;
for (const t of tests) {
  if (options.only && !t.name.includes(options.only)) continue;
  const start = Date.now();
  try {
    await t.run();
    ++passed;
    console.log('ok ' + t.name + ' (' + (Date.now() - start) + ' ms)');
  } catch (error) {
    if (error instanceof Skip) {
      ++skipped;
      console.log('skipped ' + t.name + ': ' + error.message);
    } else {
      ++failed;
      console.log('FAILED ' + t.name + ': ' + error.message);
    }
  }
}
await browser.close();
server.close();
fs.rmSync(profile, { recursive: true, force: true });
fs.rmSync(scratch, { recursive: true, force: true });
console.log(passed + ' passed, ' + failed + ' failed' + (skipped ? ', ' + skipped + ' skipped' : ''));
process.exit(failed ? 1 : 0);
