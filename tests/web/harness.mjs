// The page served on 127.0.0.1 and Debian's Chromium driven by puppeteer-core: shared by the
// tests (run.mjs) and the benchmark (bench/web_bench.mjs).
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const here = path.dirname(new URL(import.meta.url).pathname);
export const e2eDir = path.resolve(here, '../e2e');
export const examplesArchive = path.resolve(here, '../../examples/VUVUVA87.DAT');
export const RecordBytes = 6206;
export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Static files only, from three roots: the page at /, tests/e2e under /e2e/, and the scripts
// made by the caller (made: name -> text) under /made/.
export async function servePage(pageDir, made) {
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
  return { server, origin: 'http://127.0.0.1:' + server.address().port + '/' };
}

function findChromium() {
  if (process.env.TAV_CHROMIUM) return process.env.TAV_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try { return execFileSync('sh', ['-c', 'command -v ' + name]).toString().trim(); } catch (error) { /* next */ }
  }
  throw new Error('no Chromium found: install the chromium package or set TAV_CHROMIUM');
}

// Chromium with a fresh profile ($TAV_CHROMIUM, else chromium on PATH); close() removes the profile.
export async function launchBrowser() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tav-web-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--user-data-dir=' + profile];
  if (process.getuid?.() === 0) args.push('--no-sandbox');  // root has no sandbox to enter
  const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args,
                                           ignoreDefaultArgs: ['--headless=new'] });
  return {
    browser,
    async close() {
      await browser.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// A page of its own browser context (its own storage), 1024 × 900.
export async function freshPage(browser) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1024, height: 900 });
  page.on('pageerror', (error) => console.log('  page error:', error.message));
  if (process.env.TAV_WEB_VERBOSE) page.on('console', (m) => console.log('  console:', m.text()));
  return page;
}

export async function until(page, test, what, ms = 20000, arg = null) {
  const end = Date.now() + ms;
  for (;;) {
    if (await page.evaluate(test, arg).catch(() => false)) return;
    if (Date.now() > end) throw new Error('timed out waiting for ' + what);
    await sleep(50);
  }
}

// A headless script through the page's seam: what it left in its directory, its status, its
// messages.
export async function runScript(browser, origin, scriptUrl, extra = '') {
  const page = await freshPage(browser);
  await page.goto(origin + 'index.html?script=' + scriptUrl + extra);
  await until(page, () => window.tavDone === true, 'the script to end', 120000);
  const out = await page.evaluate(() => ({
    status: window.tavExitStatus, errors: window.tavErrors,
    files: Object.fromEntries(Object.entries(window.tavResults || {}).map(([k, v]) => [k, Array.from(v)])),
  }));
  await page.browserContext().close();
  for (const k of Object.keys(out.files)) out.files[k] = Buffer.from(out.files[k]);
  return out;
}

// The script that draws record `record` of the example archive for `steps` steps and takes a
// picture: Load, the record, Redraw (a Redraw polls the keyboard twice before its first step).
export function exampleScript(record, steps) {
  return ['date 2024-03-05', 'time 09:05:07', 'wait', 'key L', 'wait', ...Array(record).fill('key Down'), 'key Enter',
          'wait', 'key R', 'polls ' + (steps + 2), 'shot picture.png', ''].join('\n');
}
