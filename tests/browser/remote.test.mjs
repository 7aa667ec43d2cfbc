// The room's remote in a real browser: headless Chromium, driven by puppeteer-core, opens the
// page that the panel serves, while the panel (remote_host: the window offscreen, the real
// serial port) talks to the simulated unit over a pseudo-terminal.
//
// Run by ctest (browser_remote), which names the host in ORVANE_REMOTE_HOST. Exits 77
// (skipped) where there is no Chromium or no puppeteer-core (npm ci in this folder).
// ORVANE_REMOTE_GRABS=DIR also writes the page at a phone's size, in both languages, to DIR.
//
// The browser reaches nothing but the loopback: every other address goes to a proxy on a
// closed local port, and no host name resolves.
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import {spawn} from 'node:child_process';
import {existsSync, mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {createInterface} from 'node:readline';

const browserPath = process.env.CHROMIUM ||
    ['/usr/bin/chromium', '/usr/bin/chromium-browser'].find((p) => existsSync(p));
const hostPath = process.env.ORVANE_REMOTE_HOST;
let puppeteer = null;
try {
  puppeteer = (await import('puppeteer-core')).default;
} catch {
  // reported below
}
if (!browserPath || !puppeteer || !hostPath) {
  console.log(`browser_remote: skipped (${!browserPath ? 'no chromium' :
      !puppeteer ? 'no puppeteer-core: run scripts/install-deps.sh' : 'ORVANE_REMOTE_HOST unset'})`);
  process.exit(77);
}

const WAIT_MS = 20000;

// The panel and the unit, in one process of their own.
class Host {
  constructor() {
    this.dir = mkdtempSync(path.join(tmpdir(), 'orvane-browser-'));
    this.events = [];
    this.url = null;
    this.proc = spawn(hostPath, [], {
      env: {...process.env, XDG_RUNTIME_DIR: this.dir, QT_QPA_PLATFORM: 'offscreen'},
      stdio: ['pipe', 'pipe', 'inherit'],
    });
    this.exited = new Promise((resolve) => this.proc.on('exit', resolve));
    createInterface({input: this.proc.stdout}).on('line', (line) => {
      if (line.startsWith('remote: ')) {
        this.url = line.slice('remote: '.length);
      } else if (line.startsWith('{')) {
        this.events.push(JSON.parse(line));
      }
    });
  }
  send(command) { this.proc.stdin.write(command + '\n'); }
  async until(what, check) {
    const end = Date.now() + WAIT_MS;
    for (;;) {
      const found = check();
      if (found) return found;
      if (Date.now() > end) throw new Error(`the host never showed ${what}`);
      await new Promise((r) => setTimeout(r, 20));
    }
  }
  command(param, value) {
    return this.until(`the unit taking P${param} = ${value}`, () => this.events.find(
        (e) => e.event === 'command' && e.param === param && e.value === value && e.ok));
  }
  async windowSlider(name) {
    const seen = this.events.length;
    this.send(`slider ${name}`);
    const e = await this.until(`the window's ${name}`, () => this.events.slice(seen).find(
        (x) => x.event === 'slider' && x.control === name));
    return e.value;
  }
  // Closes the window as a person would; the exit status of the panel.
  async stop() {
    let status = this.proc.exitCode;
    if (status === null) {
      this.send('quit');
      const timer = setTimeout(() => this.proc.kill('SIGKILL'), 10000);
      status = await this.exited;
      clearTimeout(timer);
    }
    rmSync(this.dir, {recursive: true, force: true});
    return status;
  }
}

function frame(param, value) {
  const bytes = [0xaa, param - 1, value, (~(0xaa + param - 1 + value)) & 0xff];
  return bytes.map((b) => b.toString(16).toUpperCase().padStart(2, '0')).join(' ');
}

let host;
let browser;
let base;
const pages = [];

// A browser of its own (cookies and all), opening `address`.
async function openPage(address) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({width: 390, height: 844});
  const response = await page.goto(address);
  pages.push(page);
  return {page, response};
}

async function online(page) {
  try {
    await page.waitForSelector('body[data-online="true"] #EchoDelay:not([disabled])',
        {timeout: WAIT_MS});
  } catch (e) {
    throw new Error(`the page never came online; the host said: ${JSON.stringify(host.events)}`);
  }
}

before(async () => {
  host = new Host();
  await host.until('the remote line', () => host.url);
  base = host.url.replace(/\/\?token=.*$/, '');
  // Connect as a person would, again if the unit did not answer in time.
  for (let attempt = 0; ; ++attempt) {
    const seen = host.events.length;
    host.send('connect');
    const result = await host.until('the panel coming online', () => host.events.slice(seen)
        .find((e) => e.event === 'online' || e.event === 'message'));
    if (result.event === 'online') break;
    assert.ok(attempt < 3, `the panel could not connect: ${result.text}`);
  }
  browser = await puppeteer.launch({
    executablePath: browserPath,
    headless: true,
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-dev-shm-usage',
      '--proxy-server=http://127.0.0.1:9',
      '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1',
    ],
  });
});

after(async () => {
  if (browser) await browser.close();
  if (host) await host.stop();
});

// Run last: the pages are still open when the window closes.
async function closeThePanel() {
  const status = await host.stop();
  assert.equal(status, 0, 'the panel ended with a fault');
  assert.ok(host.events.some((e) => e.event === 'command' && e.param === 1 && e.value === 0),
      'the unit never heard the sign-off');
}

test('without the token: no page, no script, no socket', async () => {
  const {page, response} = await openPage(`${base}/`);
  assert.equal(response.status(), 401);
  const wrong = host.url.replace(/token=(.)/, (_, c) => `token=${c === '0' ? '1' : '0'}`);
  assert.equal((await page.goto(wrong)).status(), 401);
  assert.equal((await page.goto(`${base}/app.js`)).status(), 401);
  // A socket from the panel's own origin, but without a session.
  const socket = await page.evaluate(() => new Promise((resolve) => {
    const ws = new WebSocket(`ws://${location.host}/socket`);
    ws.onopen = () => resolve('open');
    ws.onerror = () => resolve('refused');
  }));
  assert.equal(socket, 'refused');
});

test('the pairing address gives a session and leaves the address bar', async () => {
  const {page, response} = await openPage(host.url);
  assert.equal(response.status(), 200);
  assert.equal(page.url(), `${base}/`);
  const cookies = await page.cookies();
  assert.equal(cookies.length, 1);
  assert.equal(cookies[0].httpOnly, true);
  assert.equal(cookies[0].sameSite, 'Strict');
  assert.equal(await page.evaluate(() => document.cookie), '');
  await online(page);
  // Sliders are range inputs and buttons are buttons, named by the panel's controls.
  const kinds = await page.evaluate(() => Object.fromEntries(
      [...document.querySelectorAll('[data-control]')].map((e) => [e.dataset.control,
        e.tagName === 'INPUT' ? e.type : e.tagName.toLowerCase()])));
  assert.deepEqual(kinds, {
    MusicVolume: 'range', MicVolume: 'range', EchoDelay: 'range', EchoRepat: 'range',
    ReverbDelay: 'range', ReverbLevel: 'range', EffectLevel: 'range', MusicPitch: 'button',
    RunMode: 'button', SaveMode: 'button', Mute: 'button',
  });
});

test('moving the echo slider puts its frame on the line and moves the window', async () => {
  const page = pages[1];
  const slider = await page.$('#EchoDelay');
  const box = await slider.boundingBox();
  await page.mouse.click(box.x + box.width * 0.25, box.y + box.height / 2);
  const value = Number(await slider.evaluate((e) => e.value));
  assert.ok(value > 20 && value < 120, `the slider stands at ${value}`);
  const command = await host.command(2, value);
  assert.equal(command.bytes, frame(2, value));
  const end = Date.now() + WAIT_MS;
  while (await host.windowSlider('EchoDelay') !== value) {
    assert.ok(Date.now() < end, 'the window\'s echo slider did not follow the page');
    await new Promise((r) => setTimeout(r, 50));
  }
  await page.waitForFunction((v) => document.querySelector('output[data-text="EchoDelay"]')
      .textContent === String(v), {timeout: WAIT_MS}, value);
});

test('a change at the unit\'s front panel moves the page\'s slider', async () => {
  const page = pages[1];
  host.send('front 2 33');
  await page.waitForFunction(() => document.querySelector('#EchoDelay').value === '33' &&
      document.querySelector('output[data-text="EchoDelay"]').textContent === '33',
  {timeout: WAIT_MS});
});

test('two pages stay in step', async () => {
  const first = pages[1];
  const {page: second} = await openPage(host.url);
  await online(second);
  await first.focus('#ReverbLevel');
  const start = Number(await first.$eval('#ReverbLevel', (e) => e.value));
  for (let i = 0; i < 3; ++i) await first.keyboard.press('ArrowRight');
  await host.command(5, start + 3);
  await second.waitForFunction((v) => document.querySelector('#ReverbLevel').value === String(v),
      {timeout: WAIT_MS}, start + 3);

  await second.click('button[data-control="MusicPitch"][data-index="7"]');
  await host.command(19, 7);
  await first.waitForSelector('button[data-control="MusicPitch"][data-index="7"].on',
      {timeout: WAIT_MS});

  const reports = host.events.length;
  await second.click('button[data-control="Mute"]');
  await host.command(1, 10);
  await first.waitForSelector('button[data-control="Mute"].on[aria-pressed="true"]',
      {timeout: WAIT_MS});
  // The unit reports that it is muted 50 ms after it took the toggle. A person unmutes once the
  // unit has settled: a click before the report lands has the report mark the panel muted again.
  await host.until('the unit\'s report that it is muted', () => host.events.slice(reports)
      .find((e) => e.event === 'report' && e.text === 'muted'));
  await new Promise((r) => setTimeout(r, 100));  // a few of the panel's ticks, to read it
  // And back. A click on Mute while the panel still waits for the unit's answer to the last
  // one is dropped, on the page as on the window: a person clicks again.
  const unmuted = () => first.$eval('button[data-control="Mute"]', (e) => !e.classList.contains('on'));
  for (let i = 0; i < 10 && !(await unmuted()); ++i) {
    await second.click('button[data-control="Mute"]');
    for (let t = 0; t < 20 && !(await unmuted()); ++t) await new Promise((r) => setTimeout(r, 50));
  }
  assert.ok(await unmuted(), 'the second page never unmuted');
  await host.until('the unmute on the line', () => host.events.filter((e) => e.event === 'command' &&
      e.param === 1 && e.value === 10 && e.ok).length >= 2);
});

test('the page at a phone\'s size, in both languages', {skip: !process.env.ORVANE_REMOTE_GRABS},
    async () => {
      const page = pages[1];
      for (const language of ['zh', 'en']) {
        const now = await page.evaluate(() => document.documentElement.lang);
        if (now !== language) await page.click('#language');
        await page.waitForFunction((l) => document.documentElement.lang === l,
            {timeout: WAIT_MS}, language);
        await new Promise((r) => setTimeout(r, 300));
        await page.screenshot(
            {path: path.join(process.env.ORVANE_REMOTE_GRABS, `remote-${language}.png`)});
      }
    });

test('the page\'s controls grey out when the panel goes offline', async () => {
  host.send('offline');
  for (const page of pages.slice(1)) {
    await page.waitForSelector('body[data-online="false"]', {timeout: WAIT_MS});
    const enabled = await page.$$eval('[data-control]',
        (all) => all.filter((e) => !e.disabled).map((e) => e.dataset.control));
    assert.deepEqual(enabled, []);
    const status = await page.$eval('#unit-state', (e) => e.dataset.caption);
    assert.equal(status, 'StatusOffline');
  }
});

test('closing the window signs off and ends the panel cleanly, pages open or not', closeThePanel);
