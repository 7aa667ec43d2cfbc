// The room's remote: the page's side. It shows the state the panel sends, and sends what a
// person does here as one request a control (see page_protocol.h in the panel's sources).
// The captions are the panel's own, in both languages; the page's switch picks one.
'use strict';

// The page's own words; everything else it shows comes from the panel.
const WORDS = {
  zh: {
    other: 'EN',
    connecting: '正在连接…',
    connected: '已连接',
    lost: '连接中断，正在重连…',
    unpaired: '未配对：请扫描面板上的二维码',
    refused: '未执行：',
  },
  en: {
    other: '中文',
    connecting: 'Connecting…',
    connected: 'Connected',
    lost: 'Connection lost, reconnecting…',
    unpaired: 'Not paired: scan the code on the panel',
    refused: 'Not done: ',
  },
};

const SEND_EVERY_MS = 50;  // a dragged slider sends at most 20 times a second
const SETTLE_MS = 400;     // after the last move, the panel's value shows again

let language = localStorage.getItem('orvane.language') ||
    ((navigator.language || '').toLowerCase().startsWith('zh') ? 'zh' : 'en');
let captions = null;  // {zh: {...}, en: {...}} from the panel
let socket = null;
let link = 'connecting';
let retries = 0;
const shown = {};     // the latest state of each control from the panel
const sliders = {};   // name -> {pending, timer, lastSent, lastInput}

function words() { return WORDS[language]; }

function captionText(key) {
  if (!captions) return null;
  const text = captions[language][key];
  if (text === undefined) return null;
  // The window sets its headings off with blanks and a colon; the page shows the words.
  const trimmed = text.trim().replace(/[：:]$/, '').trim();
  return trimmed === '' && key === 'MusicPitch.5' ? '♮' : trimmed;
}

function applyLanguage() {
  document.documentElement.lang = language;
  document.getElementById('language').textContent = words().other;
  for (const el of document.querySelectorAll('[data-caption]')) {
    const text = captionText(el.dataset.caption);
    if (text !== null) el.textContent = text;
  }
  for (const input of document.querySelectorAll('input[data-control]')) {
    const text = captionText(input.dataset.control);
    if (text !== null) input.setAttribute('aria-label', text);
  }
  showLink(link);
}

function showLink(state) {
  link = state;
  document.body.dataset.link = state;
  document.getElementById('link-state').textContent = words()[state];
}

function notice(text) {
  const el = document.getElementById('notice');
  el.textContent = text;
  el.hidden = false;
  clearTimeout(notice.timer);
  notice.timer = setTimeout(() => { el.hidden = true; }, 3000);
}

function send(request) {
  if (socket && socket.readyState === WebSocket.OPEN) socket.send(JSON.stringify(request));
}

function dragging(name) {
  const s = sliders[name];
  return s && performance.now() - s.lastInput < SETTLE_MS;
}

function showSlider(input, state) {
  input.min = state.min;
  input.max = state.max;
  if (!dragging(input.dataset.control)) input.value = state.value;
  input.disabled = !state.enabled;
  const out = document.querySelector(`output[data-text="${input.dataset.control}"]`);
  if (out) out.textContent = state.text;
}

function showControl(name, state) {
  shown[name] = state;
  for (const el of document.querySelectorAll(`[data-control="${name}"]`)) {
    if (el.tagName === 'INPUT') {
      showSlider(el, state);
    } else if (el.dataset.index !== undefined) {
      const i = Number(el.dataset.index);
      const on = state.value === i;
      el.classList.toggle('on', on);
      el.setAttribute('aria-pressed', on ? 'true' : 'false');
      el.disabled = !(state.enabled[i] === true);
    } else {
      el.classList.toggle('on', state.value === 1);
      el.setAttribute('aria-pressed', state.value === 1 ? 'true' : 'false');
      el.disabled = !state.enabled;
    }
  }
}

function showState(message) {
  document.body.dataset.online = message.online ? 'true' : 'false';
  document.body.dataset.waiting = message.waiting ? 'true' : 'false';
  const unit = document.getElementById('unit-state');
  unit.dataset.caption = message.online ? 'StatusOnline' : 'StatusOffline';
  const text = captionText(unit.dataset.caption);
  if (text !== null) unit.textContent = text;
  for (const [name, state] of Object.entries(message.controls)) showControl(name, state);
}

function onMessage(event) {
  let message;
  try {
    message = JSON.parse(event.data);
  } catch {
    return;
  }
  if (message.type === 'hello') {
    captions = message.captions;
    document.getElementById('title').textContent = message.title;
    document.title = message.title;
    applyLanguage();
  } else if (message.type === 'state') {
    showState(message);
  } else if (message.type === 'refused') {
    notice(words().refused + message.reason);
  }
}

function connect() {
  showLink(retries === 0 ? 'connecting' : link);
  socket = new WebSocket(`ws://${location.host}/socket`);
  socket.addEventListener('open', () => {
    retries = 0;
    showLink('connected');
  });
  socket.addEventListener('message', onMessage);
  socket.addEventListener('close', (event) => {
    socket = null;
    document.body.dataset.online = 'false';
    for (const el of document.querySelectorAll('[data-control]')) el.disabled = true;
    if (event.reason) notice(event.reason);
    retries += 1;
    // Without a session (a new start of the panel makes a new token) no retry can help.
    fetch('/app.js', {cache: 'no-store'}).then((r) => {
      showLink(r.status === 401 ? 'unpaired' : 'lost');
    }).catch(() => showLink('lost'));
    setTimeout(connect, Math.min(10000, 1000 * retries));
  });
}

// A slider sends while it is dragged, at most every SEND_EVERY_MS, and its last position.
function flush(name) {
  const s = sliders[name];
  clearTimeout(s.timer);
  s.timer = null;
  if (s.pending === null) return;
  send({control: name, value: s.pending});
  s.pending = null;
  s.lastSent = performance.now();
}

function onSliderInput(input) {
  const name = input.dataset.control;
  const s = sliders[name] || (sliders[name] = {pending: null, timer: null, lastSent: 0, lastInput: 0});
  s.pending = Number(input.value);
  s.lastInput = performance.now();
  const wait = SEND_EVERY_MS - (s.lastInput - s.lastSent);
  if (wait <= 0) {
    flush(name);
  } else if (!s.timer) {
    s.timer = setTimeout(() => flush(name), wait);
  }
  // Once the person lets go, the slider shows the panel's value again.
  clearTimeout(s.settle);
  s.settle = setTimeout(() => { if (shown[name]) showSlider(input, shown[name]); }, SETTLE_MS + 20);
}

function wire() {
  for (const input of document.querySelectorAll('input[type="range"][data-control]')) {
    input.addEventListener('input', () => onSliderInput(input));
    input.addEventListener('change', () => flush(input.dataset.control));
  }
  for (const button of document.querySelectorAll('button[data-control]')) {
    button.addEventListener('click', () => {
      const request = {control: button.dataset.control};
      if (button.dataset.index !== undefined) request.value = Number(button.dataset.index);
      send(request);
    });
  }
  document.getElementById('language').addEventListener('click', () => {
    language = language === 'zh' ? 'en' : 'zh';
    localStorage.setItem('orvane.language', language);
    applyLanguage();
  });
}

wire();
applyLanguage();
connect();
