// The room's remote: the page's side. It builds itself from the panel's hello message (every
// control of the window with its kind, its captions in every language and its buttons; the
// window's groups; the host's group), shows the state the panel sends, and sends what a
// person does here as one request a control (see page_protocol.h in the panel's sources).
// No control, range or caption is written here: the page's own words are those of its
// status line.
'use strict';

// The page's own words: its link to the panel, and what the panel is doing. One entry a
// language, keyed by the code the panel keys its captions by, in the order the page's language
// button steps through them; `other` names the next one.
const WORDS = {
  zh: {
    other: 'EN',
    otherName: 'English',
    connecting: '正在连接面板…',
    connected: '已连接',
    lost: '与面板的连接中断，正在重连…',
    unpaired: '配对已失效：请重新扫描面板上的二维码',
    online: (port) => (port ? `面板联机（${port}）` : '面板联机'),
    offline: '面板脱机：先在面板上连接设备',
    waiting: '面板正在等待设备…',
    message: (text) => (text ? `面板显示消息：${text}` : '面板显示消息'),
    dialog: (text) => (text ? `面板上打开了对话框：${text}` : '面板上打开了对话框'),
    refused: '未执行：',
    less: '减一',
    more: '加一',
    range: (min, max) => `${min}–${max}`,
  },
  en: {
    other: '中文',
    otherName: '中文',
    connecting: 'Connecting to the panel…',
    connected: 'Connected',
    lost: 'Lost the panel, reconnecting…',
    unpaired: 'No longer paired: scan the panel\'s code again',
    online: (port) => (port ? `panel online on ${port}` : 'panel online'),
    offline: 'panel offline: connect the unit on the panel first',
    waiting: 'panel waiting for the unit…',
    message: (text) => (text ? `panel shows a message: ${text}` : 'panel shows a message'),
    dialog: (text) => (text ? `panel has a dialog open: ${text}` : 'panel has a dialog open'),
    refused: 'Not done: ',
    less: 'one less',
    more: 'one more',
    range: (min, max) => `${min}–${max}`,
  },
};

const SEND_EVERY_MS = 50;     // a dragged slider sends at most 20 times a second
const SETTLE_MS = 400;        // after the last move, the panel's value shows again
const HOLD_MS = 400;          // a held − or + starts repeating after this
const REPEAT_MS = 120;        // and then steps this often
const RETRY_FIRST_MS = 500;   // the first try again after the link was lost
const RETRY_MOST_MS = 5000;   // the longest wait between tries

const phone = window.matchMedia('(max-width: 700px)');
const panelView = document.getElementById('panel');

const LANGUAGES = Object.keys(WORDS);
const browserLanguage = (navigator.language || '').toLowerCase();
let language = localStorage.getItem('orvane.language');
if (!LANGUAGES.includes(language)) {
  language = LANGUAGES.find((code) => browserLanguage.startsWith(code)) || 'en';
}
let hello = null;        // the panel's description of itself
let socket = null;
let link = 'connecting'; // connecting, connected, lost, unpaired
let panel = {status: 'unknown', port: '', text: ''};
let ended = false;       // the panel paired anew: this page's session is over
let tries = 0;
let retryTimer = null;
const views = new Map(); // control name -> its view
let groups = [];         // the window's groups, then the host's: {def, el, body, fold, host}

function words() { return WORDS[language]; }
function say(caption) { return caption ? caption[language] : ''; }

function element(tag, props = {}, ...children) {
  const el = document.createElement(tag);
  for (const [key, value] of Object.entries(props)) {
    if (key === 'class') el.className = value;
    else if (key === 'data') Object.assign(el.dataset, value);
    else el.setAttribute(key, value);
  }
  el.append(...children);
  return el;
}

function send(request) {
  if (socket && socket.readyState === WebSocket.OPEN) socket.send(JSON.stringify(request));
}

// A − or + that steps once when pressed and again and again while held.
function stepper(step, act) {
  const button = element('button', {type: 'button', class: 'step', data: {step: String(step)}},
      step < 0 ? '−' : '+');
  let timer = null;
  const stop = () => {
    clearTimeout(timer);
    clearInterval(timer);
    timer = null;
  };
  // A button greyed while held gets no pointerup: the repeat ends by itself.
  const again = () => {
    if (button.disabled) stop();
    else act();
  };
  button.addEventListener('pointerdown', (event) => {
    if (button.disabled || event.button > 0) return;
    event.preventDefault();  // no text selection, no long-press menu
    stop();
    act();
    timer = setTimeout(() => { timer = setInterval(again, REPEAT_MS); }, HOLD_MS);
  });
  for (const type of ['pointerup', 'pointercancel', 'pointerleave']) {
    button.addEventListener(type, stop);
  }
  // Enter or Space: a click with no pointer press before it.
  button.addEventListener('click', (event) => { if (event.detail === 0) act(); });
  return button;
}

// ---- The controls, by kind ----

function sliderView(def) {
  const id = `c-${def.name}`;
  const caption = element('label', {class: 'caption', for: id});
  const out = element('output', {for: id});
  const input = element('input', {type: 'range', id, step: '1'});
  const view = {def, caption, input, out, pending: null, timer: null, lastSent: -Infinity,
    lastInput: -Infinity, settle: null};
  const moveBy = (d) => {
    if (input.disabled) return;
    const next = Math.min(Number(input.max), Math.max(Number(input.min), Number(input.value) + d));
    if (next === Number(input.value)) return;
    input.value = String(next);
    moved(view);
    flush(view);
  };
  view.less = stepper(-1, () => moveBy(-1));
  view.more = stepper(1, () => moveBy(1));
  input.addEventListener('input', () => moved(view));
  input.addEventListener('change', () => flush(view));
  view.el = element('div', {class: 'control slider'},
      element('div', {class: 'head'}, caption, out), view.less, input, view.more);
  view.show = (state) => {
    input.min = state.min;
    input.max = state.max;
    if (!dragging(view)) input.value = state.value;
    input.disabled = !state.enabled;
    input.setAttribute('aria-valuetext', state.text);
    out.textContent = state.text;
    view.less.disabled = !state.enabled || Number(input.value) <= state.min;
    view.more.disabled = !state.enabled || Number(input.value) >= state.max;
  };
  view.say = () => {
    caption.textContent = say(def.caption);
    view.less.setAttribute('aria-label', `${say(def.caption)}: ${words().less}`);
    view.more.setAttribute('aria-label', `${say(def.caption)}: ${words().more}`);
  };
  return view;
}

function dragging(view) { return performance.now() - view.lastInput < SETTLE_MS; }

// A slider sends while it is dragged, at most every SEND_EVERY_MS, and its last position.
function moved(view) {
  view.pending = Number(view.input.value);
  view.lastInput = performance.now();
  const wait = SEND_EVERY_MS - (view.lastInput - view.lastSent);
  if (wait <= 0) {
    flush(view);
  } else if (!view.timer) {
    view.timer = setTimeout(() => flush(view), wait);
  }
  // Once the person lets go, the slider shows the panel's value again.
  clearTimeout(view.settle);
  view.settle = setTimeout(() => { if (view.state) view.show(view.state); }, SETTLE_MS + 20);
}

function flush(view) {
  clearTimeout(view.timer);
  view.timer = null;
  if (view.pending === null) return;
  send({control: view.def.name, value: view.pending});
  view.pending = null;
  view.lastSent = performance.now();
}

// A row of buttons of which one is selected, or the two surround options.
function rowView(def) {
  const caption = element('span', {class: 'caption', id: `c-${def.name}`});
  const buttons = def.buttons.map((b) => {
    const button = element('button', {type: 'button', data: {index: String(b.index)}});
    button.hidden = b.hidden === true;
    button.addEventListener('click', () => send({control: def.name, value: b.index}));
    return button;
  });
  const row = element('div', {class: 'buttons', role: 'group', 'aria-labelledby': caption.id},
      ...buttons);
  // Up to six buttons stand on one line, more on two, each as wide as the line allows.
  const shown = buttons.filter((b) => !b.hidden).length;
  row.style.gridTemplateColumns = `repeat(${shown <= 6 ? shown : Math.ceil(shown / 2)}, 1fr)`;
  const view = {def, caption, el: element('div', {class: `control ${def.kind}`}, caption, row)};
  view.show = (state) => {
    for (const button of buttons) {
      const i = Number(button.dataset.index);
      const on = state.lit ? state.lit[i] === true : state.value === i;
      button.classList.toggle('on', on);
      button.setAttribute('aria-pressed', on ? 'true' : 'false');
      button.disabled = state.enabled[i] !== true;
    }
  };
  view.say = () => {
    caption.textContent = say(def.caption);
    def.buttons.forEach((b, i) => { buttons[i].textContent = say(b.caption); });
  };
  return view;
}

// A check box, or a button of its own: lit while on.
function toggleView(def) {
  const button = element('button', {type: 'button', class: 'toggle'});
  const view = {def, el: element('div', {class: `control ${def.kind}`}, button)};
  button.addEventListener('click', () => {
    if (def.kind === 'check') {
      send({control: def.name, value: view.state && view.state.value === 1 ? 0 : 1});
    } else {
      send({control: def.name});
    }
  });
  view.show = (state) => {
    button.classList.toggle('on', state.value === 1);
    button.setAttribute('aria-pressed', state.value === 1 ? 'true' : 'false');
    button.disabled = !state.enabled;
  };
  view.say = () => { button.textContent = say(def.caption); };
  return view;
}

// A volume limit: its value label between a − and a +, each a click of the window's arrows.
function spinView(def) {
  const caption = element('span', {class: 'caption'});
  const out = element('output');
  const range = element('span', {class: 'range'});
  const view = {def, caption};
  const step = (d) => {
    const s = view.state;
    if (!s || !s.enabled) return;
    const next = s.value + d;
    if (next >= s.min && next <= s.max) send({control: def.name, value: next});
  };
  view.less = stepper(-1, () => step(-1));
  view.more = stepper(1, () => step(1));
  view.el = element('div', {class: 'control spin'},
      element('div', {class: 'head'}, caption, range), view.less, out, view.more);
  view.show = (state) => {
    out.textContent = state.text;
    range.textContent = words().range(state.min, state.max);
    view.less.disabled = !state.enabled || state.value <= state.min;
    view.more.disabled = !state.enabled || state.value >= state.max;
  };
  view.say = () => {
    caption.textContent = say(def.caption);
    view.less.setAttribute('aria-label', `${say(def.caption)}: ${words().less}`);
    view.more.setAttribute('aria-label', `${say(def.caption)}: ${words().more}`);
    if (view.state) range.textContent = words().range(view.state.min, view.state.max);
  };
  return view;
}

const MAKERS = {slider: sliderView, row: rowView, options: rowView, check: toggleView,
  button: toggleView, spin: spinView};

// ---- The page, from the hello ----

function makeGroup(def, host) {
  const fold = element('button', {type: 'button', class: 'fold', 'aria-expanded': 'true'});
  const body = element('div', {class: 'body'});
  const el = element('section', {class: host ? 'group host' : 'group'},
      element('h2', {}, fold), body);
  const group = {def, el, body, fold, host, open: host};
  fold.addEventListener('click', () => {
    if (!phone.matches) return;
    group.open = !group.open;
    showFold(group);
  });
  return group;
}

function showFold(group) {
  const open = !phone.matches || group.open;
  group.el.classList.toggle('folded', !open);
  group.fold.setAttribute('aria-expanded', open ? 'true' : 'false');
}

function build(message) {
  hello = message;
  views.clear();
  for (const def of hello.controls) {
    const view = MAKERS[def.kind](def);
    view.el.dataset.control = def.name;
    view.el.dataset.kind = def.kind;
    view.el.dataset.param = String(def.param);
    view.el.hidden = def.hidden === true;
    views.set(def.name, view);
  }
  // A page that connects again keeps what the person folded and unfolded.
  const wasOpen = groups.map((g) => g.open);
  groups = [makeGroup(hello.host, true), ...hello.groups.map((g) => makeGroup(g, false))];
  if (wasOpen.length === groups.length) groups.forEach((g, i) => { g.open = wasOpen[i]; });
  panelView.replaceChildren(...groups.map((g) => g.el));
  layout();
  applyLanguage();
  showReady();
}

// On a phone the host's controls stand in a group of their own, open, before the window's
// groups, which fold; on a larger screen the window's groups alone, all open.
function layout() {
  if (!hello) return;
  const small = phone.matches;
  document.body.dataset.layout = small ? 'phone' : 'tablet';
  const hostNames = new Set(hello.host.controls);
  for (const group of groups) {
    const names = group.host ? (small ? group.def.controls : []) :
        group.def.controls.filter((n) => !(small && hostNames.has(n)));
    group.body.replaceChildren(...names.map((n) => views.get(n).el));
    group.el.hidden = names.every((n) => views.get(n).el.hidden);
    showFold(group);
  }
}

function applyLanguage() {
  document.documentElement.lang = language;
  const switcher = document.getElementById('language');
  switcher.textContent = words().other;
  switcher.setAttribute('aria-label', words().otherName);
  if (hello) {
    document.title = hello.title;
    document.getElementById('title').textContent = hello.title;
    for (const view of views.values()) view.say();
    for (const group of groups) {
      group.fold.textContent = say(group.def.caption);
      // A row that its group's heading names already has no caption of its own.
      for (const child of group.body.children) {
        const view = views.get(child.dataset.control);
        if (view.caption) {
          view.caption.hidden = say(view.def.caption) === say(group.def.caption);
        }
      }
    }
  }
  showStatus();
}

// ---- The status line ----

function showStatus() {
  document.body.dataset.link = link;
  document.body.dataset.panel = link === 'connected' ? panel.status : 'unknown';
  const w = words();
  let text = w[link];
  if (link === 'connected') {
    const what = panel.status === 'online' ? w.online(panel.port) :
      panel.status === 'message' ? w.message(panel.text) :
      panel.status === 'dialog' ? w.dialog(panel.text) : w[panel.status];
    if (what) text = `${text} · ${what}`;
  }
  document.getElementById('status').textContent = text;
}

// Every control takes input only while the panel would take a person's action on the window;
// the panel refuses anything else all the same.
function showReady() {
  const ready = link === 'connected' && panel.status === 'online';
  document.body.dataset.ready = ready ? 'true' : 'false';
  if (ready) return;
  for (const el of panelView.querySelectorAll('button, input')) {
    if (!el.classList.contains('fold')) el.disabled = true;
  }
}

function showState(message) {
  panel = {status: message.panel, port: message.port, text: message.text};
  for (const [name, state] of Object.entries(message.controls)) {
    const view = views.get(name);
    if (!view) continue;
    view.state = state;
    view.show(state);
  }
  showStatus();
  showReady();
}

function notice(text) {
  const el = document.getElementById('notice');
  el.textContent = text;
  el.hidden = false;
  clearTimeout(notice.timer);
  notice.timer = setTimeout(() => { el.hidden = true; }, 3000);
}

// ---- The link ----

function onMessage(event) {
  let message;
  try {
    message = JSON.parse(event.data);
  } catch {
    return;
  }
  if (message.type === 'hello') {
    build(message);
    link = 'connected';
    showStatus();
  } else if (message.type === 'state') {
    showState(message);
  } else if (message.type === 'refused') {
    notice(words().refused + message.reason);
  } else if (message.type === 'ended') {
    ended = true;
  }
}

function setLink(state) {
  link = state;
  showStatus();
  showReady();
}

function connect() {
  clearTimeout(retryTimer);
  retryTimer = null;
  if (ended || socket) return;
  socket = new WebSocket(`ws://${location.host}/socket`);
  socket.addEventListener('open', () => { tries = 0; });
  socket.addEventListener('message', onMessage);
  socket.addEventListener('close', () => {
    socket = null;
    if (ended) {
      setLink('unpaired');
      return;
    }
    setLink('lost');
    tryAgainLater();
  });
}

// The wait doubles from RETRY_FIRST_MS up to RETRY_MOST_MS between tries.
function tryAgainLater() {
  if (retryTimer || ended) return;
  const wait = Math.min(RETRY_MOST_MS, RETRY_FIRST_MS * 2 ** Math.min(tries, 10));
  tries += 1;
  retryTimer = setTimeout(tryAgain, wait);
}

// A socket that is refused closes as one that finds no one: the manifest tells them apart.
// Without a session (the panel ended and started again, with a new token) no try can help.
function tryAgain() {
  retryTimer = null;
  fetch('/manifest.webmanifest', {cache: 'no-store', credentials: 'same-origin'}).then((r) => {
    if (r.status === 401) {
      ended = true;
      setLink('unpaired');
    } else if (r.ok) {
      connect();
    } else {
      tryAgainLater();
    }
  }).catch(() => tryAgainLater());
}

document.addEventListener('visibilitychange', () => {
  // Back from the lock screen: at once, not at the end of the wait.
  if (document.visibilityState === 'visible' && !socket && !ended && link === 'lost') {
    clearTimeout(retryTimer);
    tryAgain();
  }
});

document.getElementById('language').addEventListener('click', () => {
  language = LANGUAGES[(LANGUAGES.indexOf(language) + 1) % LANGUAGES.length];
  localStorage.setItem('orvane.language', language);
  applyLanguage();
  for (const view of views.values()) if (view.state) view.show(view.state);
});
phone.addEventListener('change', () => {
  layout();
  applyLanguage();
});

applyLanguage();
connect();
