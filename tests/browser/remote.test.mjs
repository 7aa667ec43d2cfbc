// The room's remote in a real browser: headless Chromium, driven by puppeteer-core, opens the
// page that the panel serves, at a phone's size and at a tablet's, with touch, while the panel
// (remote_host: the window offscreen with its boxes and dialogs, the real serial port, the
// remote beside the window) talks to the simulated unit over a pseudo-terminal.
//
// Run by ctest (browser_remote), which names the host in ORVANE_REMOTE_HOST. Exits 77
// (skipped) where there is no Chromium or no puppeteer-core (npm ci in this folder).
// ORVANE_REMOTE_GRABS=DIR also writes the page at a phone's and a tablet's size, in both
// languages, to DIR (remote-phone-zh.png, ...).
//
// The browser reaches nothing but the loopback: every other address goes to a proxy on a
// closed local port, and no host name resolves. The room's network is a second loopback
// address, 127.0.0.2, the one address the host's pairing window offers.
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
const ROOM = '127.0.0.2';
const PHONE = {width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 1};
const TABLET = {width: 1024, height: 768, isMobile: false, hasTouch: true, deviceScaleFactor: 1};
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The panel and the unit, in one process of their own.
class Host {
  constructor() {
    this.dir = mkdtempSync(path.join(tmpdir(), 'orvane-browser-'));
    this.events = [];
    this.urls = [];
    this.proc = spawn(hostPath, ['--address', ROOM], {
      env: {...process.env, XDG_RUNTIME_DIR: this.dir, QT_QPA_PLATFORM: 'offscreen'},
      stdio: ['pipe', 'pipe', 'inherit'],
    });
    this.exited = new Promise((resolve) => this.proc.on('exit', resolve));
    createInterface({input: this.proc.stdout}).on('line', (line) => {
      if (line.startsWith('remote: ')) {
        this.urls.push(line.slice('remote: '.length));
      } else if (line.startsWith('{')) {
        this.events.push(JSON.parse(line));
      }
    });
  }
  get url() { return this.urls.at(-1); }
  send(command) { this.proc.stdin.write(command + '\n'); }
  async until(what, check, ms = WAIT_MS) {
    const end = Date.now() + ms;
    for (;;) {
      const found = check();
      if (found) return found;
      if (Date.now() > end) throw new Error(`the host never showed ${what}`);
      await sleep(20);
    }
  }
  event(kind, since = 0) {
    return this.until(`a ${kind} event`, () => this.events.slice(since).find((e) => e.event === kind));
  }
  // The frames of the panel that the unit took since `mark`, once the line is quiet again.
  async framesSince(mark, atLeast = 1) {
    const taken = () => this.events.slice(mark).filter((e) => e.event === 'command' && e.ok)
        .map((e) => e.bytes);
    await this.until(`${atLeast} frame(s) on the line`, () => taken().length >= atLeast);
    for (let n = taken().length; ; n = taken().length) {
      await sleep(150);
      if (taken().length === n) return taken();
    }
  }
  // Where the window's control stands, on the unit's scale (a row: the buttons lit, too).
  async windowControl(name) {
    const seen = this.events.length;
    this.send(`get ${name}`);
    return this.until(`the window's ${name}`, () => this.events.slice(seen).find(
        (x) => x.event === 'control' && x.control === name));
  }
  async windowValue(name) { return (await this.windowControl(name)).value; }
  async windowShows(name, value) {
    const end = Date.now() + WAIT_MS;
    let now;
    while ((now = await this.windowValue(name)) !== value) {
      assert.ok(Date.now() < end, `the window's ${name} stands at ${now}, not ${value}`);
      await sleep(50);
    }
  }
  // Connects as a person would, again if the unit did not answer in time.
  async connect() {
    for (let attempt = 0; ; ++attempt) {
      const seen = this.events.length;
      this.send('connect');
      const result = await this.until('the panel coming online', () => this.events.slice(seen)
          .find((e) => e.event === 'online' || e.event === 'message'));
      if (result.event === 'online') return;
      this.send('close-box');
      assert.ok(attempt < 3, `the panel could not connect: ${result.text}`);
    }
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

let host;
let browser;
let params;  // the parameter table as the window shows it
const pages = {};

const base = (url) => url.replace(/\/\?token=.*$/, '');

// Every socket and every retry of the page, seen from inside it, for the tests of its link.
function watchTheLink() {
  window.orvaneSockets = [];
  window.orvaneTries = [];
  const Native = window.WebSocket;
  window.WebSocket = class extends Native {
    constructor(...args) {
      super(...args);
      window.orvaneSockets.push(this);
    }
  };
  const nativeFetch = window.fetch.bind(window);
  window.fetch = (...args) => {
    window.orvaneTries.push(performance.now());
    return nativeFetch(...args);
  };
}

// A browser of its own (cookies and all), of a size, opening `address`.
async function openPage(address, viewport) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(viewport);
  await page.evaluateOnNewDocument(watchTheLink);
  page.on('pageerror', (e) => console.log(`page error: ${e.message}`));
  const response = await page.goto(address);
  return {page, response};
}

async function ready(page) {
  try {
    await page.waitForSelector('body[data-ready="true"]', {timeout: WAIT_MS});
  } catch (e) {
    const status = await page.$eval('#status', (el) => el.textContent);
    throw new Error(`the page never took input (${status}); the host said: ` +
        JSON.stringify(host.events.filter((x) => x.event !== 'report').slice(-10)));
  }
}

// What the page shows of a control, on the unit's scale; -1 for a row with none selected.
function pageValue(page, name) {
  return page.$eval(`[data-control="${name}"]`, (el) => {
    switch (el.dataset.kind) {
      case 'slider': return Number(el.querySelector('input').value);
      case 'spin': return Number(el.querySelector('output').textContent);
      case 'row':
      case 'options': {
        const on = el.querySelector('button.on');
        return on ? Number(on.dataset.index) : -1;
      }
      default: return el.querySelector('button').classList.contains('on') ? 1 : 0;
    }
  });
}

async function pageShows(page, name, value) {
  const end = Date.now() + WAIT_MS;
  let now;
  while ((now = await pageValue(page, name)) !== value) {
    assert.ok(Date.now() < end, `the page's ${name} stands at ${now}, not ${value}`);
    await sleep(30);
  }
}

// A tap of the finger on what `selector` finds in control `name`, its group opened first.
async function tap(page, name, selector) {
  const fold = await page.evaluateHandle((n) => {
    const group = document.querySelector(`[data-control="${n}"]`).closest('.group');
    return group.classList.contains('folded') ? group.querySelector('.fold') : null;
  }, name);
  if (await fold.evaluate((f) => f !== null)) await fold.asElement().tap();
  const target = await page.$(`[data-control="${name}"] ${selector}`);
  assert.ok(target, `no ${selector} in ${name}`);
  await target.tap();
}

before(async () => {
  host = new Host();
  await host.until('the remote line', () => host.url);
  params = (await host.event('params')).rows;
  await host.connect();
  browser = await puppeteer.launch({
    executablePath: browserPath,
    headless: true,
    args: [
      ...(process.getuid?.() === 0 ? ['--no-sandbox'] : []),
      '--disable-gpu',
      '--disable-dev-shm-usage',
      '--disable-background-networking',
      '--disable-component-update',
      '--no-first-run',
      '--proxy-server=http://127.0.0.1:9',
      `--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1, EXCLUDE ${ROOM}`,
    ],
  });
});

after(async () => {
  if (browser) await browser.close();
  if (host) await host.stop();
});

test('without the token: no page, no script, no manifest, no icons, no socket', async () => {
  const {page, response} = await openPage(`${base(host.url)}/`, PHONE);
  assert.equal(response.status(), 401);
  const wrong = host.url.replace(/token=(.)/, (_, c) => `token=${c === '0' ? '1' : '0'}`);
  assert.equal((await page.goto(wrong)).status(), 401);
  for (const file of ['/app.js', '/manifest.webmanifest', '/icon-256.png', '/icon.svg']) {
    assert.equal((await page.goto(`${base(host.url)}${file}`)).status(), 401, file);
  }
  // A socket from the panel's own origin, but without a session.
  const socket = await page.evaluate(() => new Promise((resolve) => {
    const ws = new WebSocket(`ws://${location.host}/socket`);
    ws.onopen = () => resolve('open');
    ws.onerror = () => resolve('refused');
  }));
  assert.equal(socket, 'refused');
  await page.browserContext().close();
});

test('the pairing address gives a session and leaves the address bar', async () => {
  for (const [size, viewport] of [['phone', PHONE], ['tablet', TABLET]]) {
    const {page, response} = await openPage(host.url, viewport);
    assert.equal(response.status(), 200);
    assert.equal(page.url(), `${base(host.url)}/`);
    const cookies = await page.cookies();
    assert.equal(cookies.length, 1);
    assert.equal(cookies[0].httpOnly, true);
    assert.equal(cookies[0].sameSite, 'Strict');
    assert.equal(await page.evaluate(() => document.cookie), '');
    await ready(page);
    pages[size] = page;
  }
});

test('a phone can add the page to its home screen: manifest, theme colour, icon', async () => {
  const page = pages.phone;
  const found = await page.evaluate(async () => {
    const link = document.querySelector('link[rel="manifest"]');
    const manifest = await (await fetch(link.href, {credentials: 'same-origin'})).json();
    const icon = await fetch(manifest.icons[0].src);
    return {manifest, icon: [icon.status, icon.headers.get('content-type')],
      theme: document.querySelector('meta[name="theme-color"]').content};
  });
  // The manifest as the browser itself reads it, with the page's session.
  const cdp = await page.createCDPSession();
  const own = await cdp.send('Page.getAppManifest');
  await cdp.detach();
  assert.deepEqual(own.errors, []);
  assert.ok(own.url.endsWith('/manifest.webmanifest'), own.url);
  assert.equal(JSON.parse(own.data).display, 'fullscreen');
  assert.equal(found.manifest.display, 'fullscreen');
  assert.equal(found.manifest.start_url, '/');
  assert.equal(found.manifest.theme_color, found.theme);
  assert.deepEqual(found.icon, [200, 'image/png']);
});

// The page writes no control of its own: each row of the parameter table, as the window shows
// it, is on the page, hidden where the window hides it, with the window's range.
test('every row of the parameter table is on the page, as the window shows it', async () => {
  const page = pages.tablet;
  for (const row of params) {
    const name = row.control || 'Mute';  // the system commands: Mute is the page's one
    const found = await page.$eval(`[data-control="${name}"]`, (el) => ({
      hidden: el.hidden,
      kind: el.dataset.kind,
      params: [...document.querySelectorAll('[data-param]')].map((e) => Number(e.dataset.param)),
      caption: (el.querySelector('.caption') || el.querySelector('button')).textContent,
      min: el.querySelector('input') ? Number(el.querySelector('input').min) : null,
      max: el.querySelector('input') ? Number(el.querySelector('input').max) : null,
      range: el.querySelector('.range') ? el.querySelector('.range').textContent : null,
    })).catch(() => null);
    assert.ok(found, `P${row.number} ${name} is not on the page`);
    assert.equal(found.hidden, !row.shown, `P${row.number} ${name} hidden`);
    assert.ok(found.params.includes(row.number), `nothing on the page sends P${row.number}`);
    if (row.kind === 'slider' && row.control !== 'MusicVolume' && row.control !== 'MicVolume') {
      assert.deepEqual([found.min, found.max], [row.min, row.max], `${name}'s range`);
    }
    if (row.kind === 'spin') assert.equal(found.range, `${row.min}–${row.max}`, `${name}'s range`);
    // At first sight, where the window's control stands.
    if (row.shown && row.number !== 1) {
      assert.equal(await pageValue(page, name), await host.windowValue(name), `${name}'s value`);
    }
  }
  // Every control named in full, in each language.
  for (const language of ['en', 'zh']) {
    if (await page.evaluate(() => document.documentElement.lang) !== language) {
      await page.click('#language');
    }
    const unnamed = await page.$$eval('[data-control]:not([hidden])', (all) => all.filter((el) => {
      const caption = el.querySelector('.caption') || el.querySelector('button');
      return caption.textContent.trim() === '' || /[:：]$/.test(caption.textContent);
    }).map((el) => el.dataset.control));
    assert.deepEqual(unnamed, [], language);
  }
});

test('at a phone\'s size the host\'s controls come first and open, the groups fold', async () => {
  const page = pages.phone;
  const layout = await page.evaluate(() => {
    const groups = [...document.querySelectorAll('#panel > .group:not([hidden])')];
    return {
      layout: document.body.dataset.layout,
      first: [...groups[0].querySelectorAll('[data-control]')].map((e) => e.dataset.control),
      host: groups[0].classList.contains('host'),
      folded: groups.slice(1).map((g) => g.classList.contains('folded')),
      sideways: document.documentElement.scrollWidth > window.innerWidth,
    };
  });
  assert.equal(layout.layout, 'phone');
  assert.ok(layout.host);
  assert.deepEqual(layout.first, ['MicVolume', 'MusicVolume', 'EchoDelay', 'EchoRepat',
    'ReverbDelay', 'ReverbLevel', 'EffectLevel', 'MusicPitch', 'RunMode', 'SaveMode', 'Mute']);
  assert.ok(layout.folded.length > 0 && layout.folded.every((f) => f), 'the other groups fold');
  assert.equal(layout.sideways, false, 'the page scrolls sideways');
  // A tap on a heading opens its group.
  const heading = await page.$('#panel > .group:not(.host):not([hidden]) .fold');
  await heading.tap();
  assert.equal(await heading.evaluate((h) => h.getAttribute('aria-expanded')), 'true');
  await heading.tap();
});

test('at a tablet\'s size the whole panel stands on one screen', async () => {
  const page = pages.tablet;
  const fit = await page.evaluate(() => ({
    layout: document.body.dataset.layout,
    width: document.documentElement.scrollWidth,
    height: document.documentElement.scrollHeight,
    outside: [...document.querySelectorAll('[data-control]:not([hidden])')].filter((el) => {
      const r = el.getBoundingClientRect();
      return r.bottom > window.innerHeight || r.right > window.innerWidth || r.width === 0;
    }).map((el) => el.dataset.control),
    host: !document.querySelector('.group.host').hidden,
  }));
  assert.equal(fit.layout, 'tablet');
  assert.ok(fit.width <= TABLET.width, `${fit.width} px wide`);
  assert.ok(fit.height <= TABLET.height, `${fit.height} px high`);
  assert.deepEqual(fit.outside, []);
  assert.equal(fit.host, false, 'no group of the host\'s: the window\'s own groups');
});

test('the page at a phone\'s and a tablet\'s size, in both languages',
    {skip: !process.env.ORVANE_REMOTE_GRABS}, async () => {
      for (const [size, page] of Object.entries(pages)) {
        for (const language of ['zh', 'en']) {
          if (await page.evaluate(() => document.documentElement.lang) !== language) {
            await page.click('#language');
          }
          await page.waitForFunction((l) => document.documentElement.lang === l, {}, language);
          // The earlier tests scrolled the page: a grab shows it as a person first sees it.
          await page.evaluate(() => window.scrollTo(0, 0));
          await sleep(300);
          await page.screenshot({path: path.join(process.env.ORVANE_REMOTE_GRABS,
              `remote-${size}-${language}.png`)});
        }
      }
    });

// One control, both ways, as a person would on the page (a finger's tap) and on the window:
// the page's change puts exactly the frames on the line that the same change on the window
// puts there, the window's control follows the page, and a change made on the window or
// reported by the unit moves the page (and the other page, of the other size).
async function bothWays(page, other, def) {
  const {name, kind, param} = def;
  const start = await pageValue(page, name);
  let mark = host.events.length;
  if (name === 'Mute' || name === 'SaveMode') {
    if (name === 'SaveMode') {
      await tap(page, name, 'button');
      await pageShows(page, name, 1);
      await host.windowShows(name, 1);
      await tap(page, 'RunMode', 'button[data-index="2"]');  // stores preset 3
    } else {
      await tap(page, name, 'button');
    }
    const fromPage = await host.framesSince(mark);
    if (name === 'Mute') {
      await pageShows(page, name, 1);  // the unit reports that it is muted
      await pageShows(other, name, 1);
      await host.windowShows(name, 1);
      await sleep(100);
    }
    await ready(page);
    mark = host.events.length;
    host.send(`window ${name}`);
    if (name === 'SaveMode') {
      await host.windowShows(name, 1);
      await pageShows(page, name, 1);
      host.send('window RunMode 2');
    }
    assert.deepEqual(await host.framesSince(mark), fromPage, `${name}: the window's frames`);
    if (name === 'Mute') await pageShows(page, name, 0);
    await ready(page);
    return;
  }
  // The change: a slider or a limit one step (a tap of + or −), a row to another button,
  // the check box and the options to the other state.
  let to;
  if (kind === 'slider' || kind === 'spin') {
    const atTop = await page.$eval(`[data-control="${name}"] .step[data-step="1"]`, (b) => b.disabled);
    to = start + (atTop ? -1 : 1);
    await tap(page, name, `.step[data-step="${atTop ? -1 : 1}"]`);
  } else if (kind === 'row' || kind === 'options') {
    to = await page.$eval(`[data-control="${name}"]`, (el, now) => Number([...el.querySelectorAll(
        'button:not([hidden])')].find((b) => Number(b.dataset.index) !== now).dataset.index), start);
    await tap(page, name, `button[data-index="${to}"]`);
  } else {
    to = start === 1 ? 0 : 1;
    await tap(page, name, 'button');
  }
  const fromPage = await host.framesSince(mark, kind === 'spin' ? 2 : 1);
  assert.equal(parseInt(fromPage[0].split(' ')[1], 16) + 1, param, `${name}: its own parameter`);
  await host.windowShows(name, to);
  await pageShows(page, name, to);
  await pageShows(other, name, to);
  await ready(page);

  // Back on the window: the page follows, and the frames tell the wire value of the start.
  mark = host.events.length;
  host.send(`window ${name} ${start}`);
  const back = await host.framesSince(mark, kind === 'spin' ? 2 : 1);
  await pageShows(page, name, start);
  await ready(page);
  // The same change on the window as on the page: the same frames.
  mark = host.events.length;
  host.send(`window ${name} ${to}`);
  assert.deepEqual(await host.framesSince(mark, fromPage.length), fromPage,
      `${name}: the window's frames for the page's change`);
  await pageShows(page, name, to);
  await ready(page);
  // The unit's own front panel, back to the start. The unit reports the music input's Auto
  // with the input in use, which the window lights both: the page lights what the window does.
  const wire = parseInt(back[0].split(' ')[2], 16);
  host.send(`front ${param} ${wire}`);
  if (kind === 'row') {
    const end = Date.now() + WAIT_MS;
    for (;;) {
      const lit = (await host.windowControl(name)).lit;
      const onPages = await Promise.all([page, other].map((p) => p.$$eval(
          `[data-control="${name}"] button.on`, (all) => all.map((b) => Number(b.dataset.index))
              .sort((a, b) => a - b))));
      if (lit.includes(start) && onPages.every((on) => JSON.stringify(on) === JSON.stringify(lit))) {
        break;
      }
      assert.ok(Date.now() < end, `${name}: the window lights ${lit}, the pages ${onPages}`);
      await sleep(50);
    }
  } else {
    await pageShows(page, name, start);
    await pageShows(other, name, start);
    await host.windowShows(name, start);
  }
  await ready(page);
}

// The table: the page's own list of controls, whatever the panel's tables gave it.
for (const [size, otherSize] of [['phone', 'tablet'], ['tablet', 'phone']]) {
  test(`every control of the page, both ways, at a ${size}'s size`, async (t) => {
    const page = pages[size];
    await ready(page);
    const controls = await page.$$eval('[data-control]:not([hidden])', (all) => all.map((el) => (
      {name: el.dataset.control, kind: el.dataset.kind, param: Number(el.dataset.param)})));
    assert.ok(controls.length >= 30, `only ${controls.length} controls`);
    for (const def of controls) {
      await t.test(def.name, () => bothWays(page, pages[otherSize], def));
    }
  });
}

// What the status line says, in Chinese then English, and that nothing takes input.
async function greyed(page, panelState, words) {
  await page.waitForSelector(`body[data-panel="${panelState}"]`, {timeout: WAIT_MS});
  const enabled = await page.$$eval('#panel button:not(.fold), #panel input',
      (all) => all.filter((e) => !e.disabled).map((e) => e.closest('[data-control]').dataset.control));
  assert.deepEqual(enabled, [], `${panelState}: controls still take input`);
  for (const [language, text] of Object.entries(words)) {
    if (await page.evaluate(() => document.documentElement.lang) !== language) {
      await page.click('#language');
    }
    const status = await page.$eval('#status', (e) => e.textContent);
    assert.ok(status.includes(text), `${panelState} in ${language}: "${status}"`);
  }
}

// A request the page could not send: the panel refuses it all the same.
async function refusedBehind(page, request) {
  return page.evaluate((r) => new Promise((resolve) => {
    const ws = new WebSocket(`ws://${location.host}/socket`);
    ws.onmessage = (event) => {
      const m = JSON.parse(event.data);
      if (m.type === 'state') ws.send(JSON.stringify(r));
      if (m.type === 'refused') {
        resolve(m.reason);
        ws.close();
      }
    };
    ws.onerror = () => resolve('no socket');
  }), request);
}

test('the page greys and says why: waiting, a box, offline, the watchdog, a file dialog', async () => {
  const page = pages.phone;
  await ready(page);
  // A recall that the unit, gone silent, never answers: the window waits, then tells.
  host.send('silent on');
  await sleep(50);
  const boxes = host.events.length;
  host.send('window RunMode 3');
  await greyed(page, 'waiting', {zh: '面板正在等待设备', en: 'panel waiting for the unit'});
  // The failure of the recall, or the watchdog's loss of the unit: whichever tells first.
  const failed = await host.event('message', boxes);
  await greyed(page, 'message', {zh: `面板显示消息：${failed.text}`,
    en: `panel shows a message: ${failed.text}`});
  assert.equal(await refusedBehind(page, {control: 'Mute'}), 'the panel shows a message');
  host.send('close-box');
  await greyed(page, 'offline', {zh: '面板脱机', en: 'panel offline'});
  assert.equal(await refusedBehind(page, {control: 'Mute'}), 'the panel is offline');

  // Online again, then the unit falls silent: the watchdog's box.
  host.send('silent off');
  await host.connect();
  await ready(page);
  const watchdog = host.events.length;
  host.send('silent on');
  const box = await host.event('message', watchdog);
  assert.equal(box.text, '设备已脱机！！！');
  await greyed(page, 'message', {zh: '面板显示消息：设备已脱机！！！', en: '设备已脱机！！！'});
  host.send('close-box');
  await greyed(page, 'offline', {zh: '面板脱机', en: 'panel offline'});

  // A file dialog of the window, open while the panel is online.
  host.send('silent off');
  await host.connect();
  await ready(page);
  const dialogs = host.events.length;
  host.send('open-file');
  const dialog = await host.event('dialog', dialogs);
  await greyed(page, 'dialog', {zh: `面板上打开了对话框：${dialog.title}`, en: 'panel has a dialog open'});
  assert.equal(await refusedBehind(page, {control: 'Mute'}), 'the panel has a dialog open');
  host.send('close-box');
  await ready(page);
  const status = await page.$eval('#status', (e) => e.textContent);
  assert.ok(/online on COM 1|联机（COM 1）/.test(status), status);
});

test('a page that lost the panel for a while tries again, waiting at most 5 s between tries',
    async () => {
      const page = pages.tablet;
      await ready(page);
      // The panel out of reach: no socket and no request gets through.
      await page.setOfflineMode(true);
      const lostAt = await page.evaluate(() => {
        window.orvaneTries.length = 0;
        window.orvaneSockets.at(-1).close();
        return performance.now();
      });
      await page.waitForSelector('body[data-link="lost"]', {timeout: WAIT_MS});
      await greyed(page, 'unknown', {en: 'Lost the panel, reconnecting', zh: '连接中断'});
      await sleep(16000);
      const tries = await page.evaluate(() => window.orvaneTries);
      const gaps = tries.map((t, i) => t - (i ? tries[i - 1] : lostAt));
      assert.ok(gaps.length >= 5, `tried ${gaps.length} times in 16 s`);
      for (let i = 1; i < gaps.length; ++i) {
        assert.ok(gaps[i] >= gaps[i - 1] - 100, `the wait shrank: ${gaps.map(Math.round)}`);
      }
      assert.ok(Math.max(...gaps) <= 5300, `waited ${Math.round(Math.max(...gaps))} ms`);
      assert.ok(Math.max(...gaps) >= 4700, `never waited the longest: ${gaps.map(Math.round)}`);
      // Back in reach: the page is back by itself within one wait.
      await page.setOfflineMode(false);
      await page.waitForSelector('body[data-link="connected"]', {timeout: 6000});
      await ready(page);
    });

test('a page whose session the panel no longer knows says to scan the code again', async () => {
  const {page} = await openPage(host.url, PHONE);
  await ready(page);
  // As after a new start of the panel: the browser's session is refused.
  await page.deleteCookie(...await page.cookies());
  await page.evaluate(() => window.orvaneSockets.at(-1).close());
  await page.waitForSelector('body[data-link="unpaired"]', {timeout: WAIT_MS});
  await greyed(page, 'unknown', {zh: '请重新扫描', en: 'scan the panel\'s code again'});
  await page.browserContext().close();
});

test('the pairing window moves the remote to the room\'s address: a new code, the old one dead',
    async () => {
      // The menu command brings the pairing window back, in the panel's language.
      host.send('pairing');
      const shown = await host.event('pairing');
      assert.deepEqual([shown.shown, shown.command], [true, '遥控配对']);

      const old = host.url;
      const page = pages.phone;
      host.send(`pair ${ROOM}`);
      await host.until('a new pairing address', () => host.urls.length > 1 && host.url !== old);
      assert.ok(host.url.startsWith(`http://${ROOM}:`), host.url);
      // The pages of the old pairing are told, and say so.
      await page.waitForSelector('body[data-link="unpaired"]', {timeout: WAIT_MS});
      await greyed(page, 'unknown', {en: 'scan the panel\'s code again', zh: '请重新扫描'});
      // Nothing listens at the old address any more; the old token is refused at the new one.
      await assert.rejects(fetch(`${base(old)}/`), 'the old address still answers');
      const oldToken = old.slice(old.indexOf('?token='));
      assert.equal((await fetch(`${base(host.url)}/${oldToken}`, {redirect: 'manual'})).status, 401);
      // The new code pairs a phone as the old one did.
      const {page: again, response} = await openPage(host.url, PHONE);
      assert.equal(response.status(), 200);
      await ready(again);
      pages.phone = again;
    });

test('closing the window signs off and ends the panel cleanly, pages open or not', async () => {
  const status = await host.stop();
  assert.equal(status, 0, 'the panel ended with a fault');
  assert.ok(host.events.some((e) => e.event === 'command' && e.param === 1 && e.value === 0),
      'the unit never heard the sign-off');
});
