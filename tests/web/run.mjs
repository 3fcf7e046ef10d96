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
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { RecordBytes, e2eDir, exampleScript, examplesArchive, freshPage as pageOf, launchBrowser, runScript as scriptIn,
         servePage, sleep, until } from './harness.mjs';

const options = { page: 'build-web/page', tav: 'build/tav', only: null };
for (let i = 2; i + 1 < process.argv.length; i += 2) options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const pageDir = path.resolve(options.page), tav = path.resolve(options.tav);
const ExampleSteps = 20000;

const made = new Map();  // scripts made by the tests, by name
const { server, origin } = await servePage(pageDir, made);
const { browser, close } = await launchBrowser();
const freshPage = () => pageOf(browser);
const runScript = (scriptUrl, extra) => scriptIn(browser, origin, scriptUrl, extra);
const screenText = (page) => page.evaluate(() => Module.UTF8ToString(Module._tavScreenText()));
async function running(page) {
  await until(page, () => window.tavFirstFrameMs !== undefined && typeof Module._tavScreenText === 'function', 'the first frame');
}
async function screenShows(page, text, ms = 20000) {
  await until(page, (t) => Module.UTF8ToString(Module._tavScreenText()).includes(t), '"' + text + '" on the screen', ms, text)
    .catch(async (error) => { throw new Error(error.message + '; the screen:\n' + await screenText(page)); });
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
  await statusShows(page, 'places a sun');
  const box = await page.$eval('#screen', (c) => { const r = c.getBoundingClientRect(); return { x: r.left, y: r.top, w: r.width, h: r.height }; });
  await page.mouse.click(box.x + box.w / 2, box.y + box.h / 2);
  await page.mouse.click(box.x + box.w / 2, box.y + box.h / 2, { button: 'right' });
  await statusShows(page, 'places a planet');
  await page.mouse.click(box.x + box.w / 2, box.y + box.h / 3);
  await statusShows(page, 'launches the planet');
  await page.mouse.move(box.x + box.w / 3, box.y + box.h / 3, { steps: 4 });
  await page.mouse.click(box.x + box.w / 3, box.y + box.h / 3);
  await page.mouse.click(box.x + box.w / 3, box.y + box.h / 3, { button: 'right' });
  await statusShows(page, 'stops');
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

const exampleCount = fs.statSync(examplesArchive).size / RecordBytes;
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'tav-web-render-'));
for (let record = 0; record < exampleCount; ++record)
  test('example ' + record + ' after ' + ExampleSteps + ' steps as tav render draws it (the whole screen, as Redraw after Load)', async () => {
    made.set('example' + record, exampleScript(record, ExampleSteps));
    const out = await runScript('made/example' + record, '&examples');
    if (!out.files['picture.png']) throw new Error('no picture: ' + out.errors.join('; '));
    const native = path.join(scratch, 'example' + record + '.png');
    execFileSync(tav, ['render', '--archive', examplesArchive, '--record', String(record), '--steps', String(ExampleSteps), '--no-zoom', '-o', native]);
    const a = pngPixels(out.files['picture.png']), b = pngPixels(fs.readFileSync(native));
    if (a.width !== b.width || a.height !== b.height) throw new Error('the sizes differ');
    let differing = 0;
    for (let i = 0; i < a.rgb.length; i += 3) if (a.rgb.compare(b.rgb, i, i + 3, i, i + 3) !== 0) ++differing;
    if (differing) throw new Error(differing + ' of ' + a.width * a.height + ' pixels differ');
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

test('a picture and a JSON file imported, a damaged one refused', async () => {
  const native = path.join(scratch, 'import.png'), json = path.join(scratch, 'import.json'), bad = path.join(scratch, 'bad.png');
  execFileSync(tav, ['render', '--archive', examplesArchive, '--record', '3', '--steps', '100', '-o', native]);
  execFileSync(tav, ['export', '--archive', examplesArchive, '--record', '5', '-o', json]);
  const png = fs.readFileSync(native);
  png[png.length - 20] ^= 1;  // a check sum no longer fits
  fs.writeFileSync(bad, png);
  for (const [file, want] of [[native, 'THREE SUNS'], [json, 'DISC']]) {
    const page = await freshPage();
    await page.goto(origin);
    await running(page);
    const input = await page.$('#import');
    await Promise.all([page.waitForNavigation(), input.uploadFile(file)]);
    await running(page);
    await screenShows(page, 'A system came in');
    await screenShows(page, want);
    await page.browserContext().close();
  }
  const page = await freshPage();
  await page.goto(origin);
  await running(page);
  const input = await page.$('#import');
  await Promise.all([page.waitForNavigation(), input.uploadFile(bad)]);
  await running(page);
  await screenShows(page, 'Root Menu');
  const notice = await page.$eval('#notice', (n) => n.textContent);
  if (!/damaged|check sum/.test(notice)) throw new Error('no message for a damaged picture: ' + notice);
  if ((await screenText(page)).includes('A system came in')) throw new Error('a damaged picture brought a system');
  await page.browserContext().close();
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

let passed = 0, failed = 0;
for (const t of tests) {
  if (options.only && !t.name.includes(options.only)) continue;
  const start = Date.now();
  try {
    await t.run();
    ++passed;
    console.log('ok ' + t.name + ' (' + (Date.now() - start) + ' ms)');
  } catch (error) {
    ++failed;
    console.log('FAILED ' + t.name + ': ' + error.message);
  }
}
await close();
server.close();
fs.rmSync(scratch, { recursive: true, force: true });
console.log(passed + ' passed, ' + failed + ' failed');
process.exit(failed ? 1 : 0);
