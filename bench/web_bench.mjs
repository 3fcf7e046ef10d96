// The page's speed in Debian's Chromium (make web-bench): what its files weigh, how soon the root
// menu shows, the frames a second while a drawing runs at the default pace, the steps a second
// of that drawing at full pace, and the steps a second at full pace (the script seam, unpaced)
// against the native `tav render`.
//
//   node bench/web_bench.mjs --page build-web/page --tav build/tav
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { RecordBytes, exampleScript, examplesArchive, freshPage, launchBrowser, runScript, servePage, sleep, until }
  from '../tests/web/harness.mjs';

const options = { page: 'build-web/page', tav: 'build/tav' };
for (let i = 2; i + 1 < process.argv.length; i += 2) options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const pageDir = path.resolve(options.page), tav = path.resolve(options.tav);
const made = new Map();
const { server, origin } = await servePage(pageDir, made);
const { browser, close } = await launchBrowser();

let bytes = 0;
for (const name of fs.readdirSync(pageDir)) bytes += fs.statSync(path.join(pageDir, name)).size;
console.log('page files: ' + (bytes / 1e6).toFixed(2) + ' MB (' + fs.readdirSync(pageDir).join(', ') + ')');

// The root menu: from the start of the page's navigation to the first look that finds it.
const menuTimes = [];
for (let run = 0; run < 5; ++run) {
  const page = await freshPage(browser);
  await page.goto(origin);
  await until(page, () => typeof Module._tavScreenText === 'function' &&
    Module.UTF8ToString(Module._tavScreenText()).includes('Root Menu'), 'the root menu');
  menuTimes.push(await page.evaluate(() => performance.now()));
  await page.browserContext().close();
}
menuTimes.sort((a, b) => a - b);
console.log('root menu shown after ' + menuTimes.map((t) => Math.round(t)).join(', ') + ' ms (median ' +
            Math.round(menuTimes[2]) + ')');

// Frames while the first example draws at the default pace.
{
  const page = await freshPage(browser);
  await page.goto(origin);
  await until(page, () => typeof Module._tavScreenText === 'function' &&
    Module.UTF8ToString(Module._tavScreenText()).includes('Root Menu'), 'the root menu');
  await page.keyboard.press('l');
  await sleep(500);
  await page.keyboard.press('Enter');
  await sleep(300);
  await page.keyboard.press('r');
  await until(page, () => document.getElementById('status').textContent.includes('stops'), 'the drawing');
  await sleep(500);
  const [frames, ms] = await page.evaluate(async () => {
    const start = window.tavFrames, t = performance.now();
    await new Promise((resolve) => setTimeout(resolve, 3000));
    return [window.tavFrames - start, performance.now() - t];
  });
  console.log('drawing at the default pace: ' + (frames * 1000 / ms).toFixed(1) + ' frames/s');
  // Then at full pace (the Faster button to the last setting), as a user draws: the steps a
  // second with the page's frames and events in between.
  for (let k = 0; k < 9; ++k) await page.click('#faster');
  await sleep(500);
  const [steps, fullFrames, fullMs] = await page.evaluate(async () => {
    const start = Module._tavDrawingSteps(), startFrames = window.tavFrames, t = performance.now();
    await new Promise((resolve) => setTimeout(resolve, 3000));
    return [Module._tavDrawingSteps() - start, window.tavFrames - startFrames, performance.now() - t];
  });
  console.log('drawing example 0 at full pace: ' + Math.round(steps * 1000 / fullMs).toLocaleString('en') + ' steps/s, ' +
              (fullFrames * 1000 / fullMs).toFixed(1) + ' frames/s');
  await page.browserContext().close();
}

// Steps a second at full pace: the time of a long run less that of a short one, in the page and
// natively, for every example.
const ShortSteps = 20000, LongSteps = 200000;
async function pageSeconds(record, steps) {
  made.set('bench' + record + '_' + steps, exampleScript(record, steps));
  const t = Date.now();
  await runScript(browser, origin, 'made/bench' + record + '_' + steps, '&examples');
  return (Date.now() - t) / 1000;
}
function nativeSeconds(record, steps) {
  const out = path.join(os.tmpdir(), 'tav-web-bench.png');
  const t = process.hrtime.bigint();
  execFileSync(tav, ['render', '--archive', examplesArchive, '--record', String(record), '--steps', String(steps), '-o', out]);
  fs.rmSync(out, { force: true });
  return Number(process.hrtime.bigint() - t) / 1e9;
}
const records = fs.statSync(examplesArchive).size / RecordBytes;
let worst = Infinity;
for (let record = 0; record < records; ++record) {
  const inPage = (LongSteps - ShortSteps) / Math.max(1e-3, (await pageSeconds(record, LongSteps)) - (await pageSeconds(record, ShortSteps)));
  const native = (LongSteps - ShortSteps) / Math.max(1e-3, nativeSeconds(record, LongSteps) - nativeSeconds(record, ShortSteps));
  worst = Math.min(worst, inPage / native);
  console.log('example ' + String(record).padStart(2) + ': ' + Math.round(inPage).toLocaleString('en') + ' steps/s in the page, ' +
              Math.round(native).toLocaleString('en') + ' natively (' + (100 * inPage / native).toFixed(0) + ' %)');
}
console.log('slowest against native: ' + (100 * worst).toFixed(0) + ' % (the goal: at least 10 %)');
await close();
server.close();
