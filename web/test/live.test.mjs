// The live link's mapping file and link, in Node with a stand-in WebSocket
// and clock (no browser): node --test web/test/live.test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const { parseMapping, toVariable, eventValue, MappingError } = require('../live/mapping.js');
const { Link, linkUrl, limits } = require('../live/link.js');

// Our variables as `gauge-bench variables` names them (the ones the
// mapping uses).
const ours = [
  ['airspeed', 61], ['vertical_speed', 65], ['altitude', 74], ['altimeter_setting', 76], ['heading', 81],
  ['throttle', 128], ['carb_heat', 141], ['units', 335], ['rpm', 390], ['magneto2', 399], ['magneto1', 400],
  ['starter', 401], ['oil_temperature', 416], ['radiator_temperature', 417], ['oil_pressure', 418],
  ['fuel_pressure', 425],
].map(([name, token]) => ({ name, token }));

const shipped = readFileSync(new URL('../live/c172p.map', import.meta.url), 'utf8');

test('the shipped c172p mapping: every gauge variable has a source or a stated value', () => {
  const m = parseMapping(shipped, ours);
  const fed = new Set([...m.variables.map((v) => v.token), ...m.fixed.map((f) => f.token)]);
  for (const v of ours) assert.ok(fed.has(v.token), `${v.name} is mapped`);
  const radiator = m.variables.find((v) => v.token === 417);
  assert.equal(radiator.property, '/engines/engine[0]/cht-degf');
  assert.match(radiator.standIn, /air-cooled/);
  assert.deepEqual(m.fixed.map((f) => [f.name, f.value]), [['fuel_pressure', 0], ['units', 2]]);
  assert.deepEqual([...m.events.keys()].sort(), [0x10023, 0x10062, 0x10063, 0x100A1, 0x1015B, 0x1015C, 0x102FC]);
  assert.equal(m.events.get(0x10023).reading, '/controls/anti-ice/engine[0]/carb-heat');
  assert.ok(m.switches.has('/controls/switches/magnetos'));
});

test('conversions of the shipped mapping', () => {
  const m = parseMapping(shipped, ours);
  const v = (token) => m.variables.find((x) => x.token === token);
  const cases = [
    [416, 59, 518.67],            // 59 F is 15 C
    [418, 60, 8640],              // psi to lbf/ft2
    [74, 1000, 304.8],
    [65, 500, 500 * 0.3048 / 60 * 256],
    [128, 0.5, 8192],
    [141, true, 1], [141, false, 0],
    [400, 3, 1], [399, 3, 1], [400, 2, 0], [399, 2, 1], [400, 1, 1], [399, 1, 0], [400, 0, 0],
  ];
  for (const [token, raw, want] of cases) assert.ok(Math.abs(toVariable(v(token), raw) - want) < 1e-9, `${token} of ${raw}`);
  for (const bad of [NaN, Infinity, '12', null, undefined, {}]) assert.ok(Number.isNaN(toVariable(v(390), bad)));
});

test('a mapping with an error is refused naming its line', () => {
  const good = 'variable rpm from /engines/engine[0]/rpm\n';
  const cases = [
    ['variable rpmm from /engines/engine[0]/rpm', 1, /no variable of ours is called "rpmm"/],
    [good + 'variable rpm from /engines/engine[0]/rpm', 2, /mapped already on line 1/],
    [good + '\n# note\nvariable airspeed from engines/rpm', 4, /not a property path/],
    [good + 'variable airspeed from /a/b scale x', 2, /scale takes a number/],
    [good + 'variable airspeed from /a/b convert C-to-K', 2, /no conversion called "C-to-K"/],
    [good + 'variable airspeed from /a/b bit 40', 2, /bit takes 0 to 30/],
    [good + 'variable airspeed from /a/b stand-in plain', 2, /stand-in takes a quoted reason/],
    [good + 'variable airspeed from /a/b colour red', 2, /"colour" is not scale/],
    [good + 'variable fuel_pressure fixed 0', 2, /no source/],
    [good + 'variable fuel_pressure fixed zero no source', 2, /fixed takes a number/],
    [good + 'event 10023 toggle /a', 2, /hexadecimal/],
    [good + 'event 0x10023 flip /a', 2, /set, step, toggle or hold/],
    [good + 'event 0x10062 step /a/b one', 2, /step takes a number/],
    [good + 'event 0x10062 step /a/b 1 range 3 0', 2, /low to high/],
    [good + 'event 0x10023 toggle /a scale 2', 2, /does not go with toggle/],
    [good + 'event 0x10023 toggle /a\nevent 0x10023 toggle /b', 3, /mapped already on line 2/],
    [good + 'axis throttle /a', 2, /starts with "variable" or "event"/],
    [good + 'variable airspeed from /a stand-in "open', 2, /quotation mark/],
    [good + 'x'.repeat(1001), 2, /1001 characters/],
    ['# nothing\n', 2, /no variable comes from a property/],
  ];
  for (const [text, line, message] of cases) {
    assert.throws(() => parseMapping(text, ours), (e) => e instanceof MappingError && e.line === line && message.test(e.message),
                  `${JSON.stringify(text.slice(0, 60))}: line ${line}, ${message}`);
  }
});

test('key events to property values', () => {
  const m = parseMapping(shipped, ours);
  const e = (key) => m.events.get(key);
  assert.equal(eventValue(e(0x100A1), 16383, undefined), 1);
  assert.ok(Math.abs(eventValue(e(0x100A1), 8192, undefined) - 0.5) < 1e-4);
  assert.equal(eventValue(e(0x100A1), 99999, undefined), 1); // clamped to its range
  assert.equal(eventValue(e(0x10062), 0, 3), 2);
  assert.equal(eventValue(e(0x10062), 0, 0), 0);
  assert.equal(eventValue(e(0x10063), 0, 3), 3);
  assert.equal(eventValue(e(0x10023), 0, false), 1);
  assert.equal(eventValue(e(0x10023), 0, true), 0);
  assert.equal(eventValue(e(0x10023), 0, undefined), 1);
  assert.ok(Math.abs(eventValue(e(0x1015C), 0, 29.92) - (29.92 - 1 / 25.4)) < 1e-12);
});

test('the address only ever becomes a ws:// URL of the link', () => {
  assert.equal(linkUrl('127.0.0.1'), 'ws://127.0.0.1:8080/PropertyListener');
  assert.equal(linkUrl(' fg.local:5500 '), 'ws://fg.local:5500/PropertyListener');
  assert.equal(linkUrl('[::1]:8080'), 'ws://[::1]:8080/PropertyListener');
  for (const bad of ['', 'http://127.0.0.1:8080', '127.0.0.1:8080/x', 'a b', '127.0.0.1:0', '127.0.0.1:70000',
                     'host:80?x=1', 'user@host', 'javascript:alert(1)', '<img>', '-host', 'host.'])
    assert.throws(() => linkUrl(bad), /not an address|not a port/, bad);
});

// A stand-in WebSocket and clock for the link.
function rig(text = shipped) {
  const clock = { t: 0, timers: [] };
  const sockets = [];
  class FakeSocket {
    constructor(url) { this.url = url; this.readyState = 0; this.out = []; sockets.push(this); }
    send(s) { this.out.push(JSON.parse(s)); }
    close() { this.readyState = 3; }
    openNow() { this.readyState = 1; this.onopen(); }
    drop() { this.readyState = 3; this.onclose(); }
    say(m) { this.onmessage({ data: typeof m === 'string' ? m : JSON.stringify(m) }); }
  }
  const link = new Link({
    mapping: parseMapping(text, ours), url: 'ws://127.0.0.1:8080/PropertyListener', WebSocket: FakeSocket,
    now: () => clock.t,
    setTimeout: (f, ms) => { const h = { at: clock.t + ms, f }; clock.timers.push(h); return h; },
    clearTimeout: (h) => { clock.timers = clock.timers.filter((x) => x !== h); },
  });
  const advance = (ms) => {
    const end = clock.t + ms;
    for (;;) {
      clock.timers.sort((a, b) => a.at - b.at);
      const h = clock.timers[0];
      if (!h || h.at > end) break;
      clock.timers.shift();
      clock.t = h.at;
      h.f();
    }
    clock.t = end;
  };
  return { link, sockets, clock, advance };
}

test('the link asks for every mapped property and gets the switches every second', () => {
  const { link, sockets, advance } = rig();
  link.start();
  assert.equal(link.status().state, 'connecting');
  sockets[0].openNow();
  const listeners = sockets[0].out.filter((c) => c.command === 'addListener').map((c) => c.node);
  assert.ok(listeners.includes('/engines/engine[0]/rpm') && listeners.includes('/controls/anti-ice/engine[0]/carb-heat'));
  assert.ok(!listeners.includes('/controls/engines/current-engine/throttle'), 'a control only set is not listened to');
  sockets[0].out.length = 0;
  advance(3000);
  const gets = sockets[0].out.filter((c) => c.command === 'get' && c.node === '/controls/switches/magnetos');
  assert.equal(gets.length, 3);
});

test('values between samples are interpolated; switches step', () => {
  const { link, sockets, clock } = rig();
  link.start();
  sockets[0].openNow();
  const rpm = (v) => sockets[0].say({ path: '/engines/engine/rpm', value: v, type: 'double' });
  clock.t = 1000; rpm(2000);
  clock.t = 1067; rpm(2100);
  sockets[0].say({ path: '/controls/engines/engine/magnetos', value: 3, type: 'int' });
  const at = (t) => Object.fromEntries(link.values(t));
  assert.equal(at(1067 + limits.delayMs)[390], 2100);
  assert.ok(Math.abs(at(1000 + 33.5 + limits.delayMs)[390] - 2050) < 1e-9);
  assert.equal(at(900)[390], 2000);
  assert.equal(at(1000)[400], 1);
  assert.equal(at(1000)[399], 1);
  assert.equal(at(1000)[425], 0, 'fixed');
  assert.equal(at(1000)[61], undefined, 'not come yet');
  // A heading interpolates the short way round.
  clock.t = 2000; sockets[0].say({ path: '/instrumentation/magnetic-compass/indicated-heading-deg', value: 350 });
  clock.t = 2100; sockets[0].say({ path: '/instrumentation/magnetic-compass/indicated-heading-deg', value: 10 });
  assert.ok(Math.abs(at(2050 + limits.delayMs)[81] - 0) < 1e-9);
});

test('bad messages are dropped and counted, and never reach a variable', () => {
  const { link, sockets, clock } = rig();
  link.start();
  sockets[0].openNow();
  sockets[0].say({ path: '/engines/engine/rpm', value: 1500, type: 'double' });
  const bad = [
    ['malformed', '{"path":"/engines/engine/rpm","value":'],
    ['malformed', 'null'],
    ['malformed', '[1,2]'],
    ['malformed', '{"value":1}'],
    ['oversized', JSON.stringify({ path: '/engines/engine/rpm', value: 1, pad: 'x'.repeat(5000) })],
    ['type', { path: '/engines/engine/rpm', value: 'fast' }],
    ['type', { path: '/engines/engine/rpm', value: { x: 1 } }],
    ['type', { path: '/engines/engine/rpm', value: null }],
    ['nonfinite', { path: '/engines/engine/rpm', value: 'nan' }],
    ['nonfinite', { path: '/engines/engine/rpm', value: '-inf' }],
    ['nonfinite', '{"path":"/engines/engine/rpm","value":1e999}'],
  ];
  for (const [, m] of bad) sockets[0].say(m);
  sockets[0].onmessage({ data: new ArrayBuffer(8) });
  const want = { malformed: 4, oversized: 1, type: 4, nonfinite: 3, flood: 0 };
  assert.deepEqual(link.status().dropped, want);
  clock.t = 5000;
  assert.equal(Object.fromEntries(link.values())[390], 1500);
});

test('a flood is bounded to the messages of a second', () => {
  const { link, sockets, clock } = rig();
  link.start();
  sockets[0].openNow();
  for (let k = 0; k < 10000; ++k) sockets[0].say({ path: '/engines/engine/rpm', value: k });
  assert.equal(link.status().dropped.flood, 10000 - limits.perSecond);
  assert.ok(link.byPath.get('/engines/engine/rpm').samples.length <= limits.samples);
  clock.t = 1000;
  sockets[0].say({ path: '/engines/engine/rpm', value: 1 });
  assert.equal(link.status().dropped.flood, 10000 - limits.perSecond, 'the next second is taken again');
});

test('stale after silence, reconnecting after a close, live again', () => {
  const { link, sockets, advance } = rig();
  link.start();
  sockets[0].openNow();
  sockets[0].say({ path: '/engines/engine/rpm', value: 2000 });
  assert.equal(link.status().state, 'live');
  advance(limits.staleMs + 100);
  const stale = link.status();
  assert.equal(stale.state, 'stale');
  assert.equal(stale.age, limits.staleMs + 100);
  sockets[0].drop();
  assert.equal(link.status().state, 'reconnecting');
  advance(limits.retryMs[0]);
  assert.equal(sockets.length, 2);
  sockets[1].drop();           // refused again: the next wait is longer
  advance(limits.retryMs[0]);
  assert.equal(sockets.length, 2);
  advance(limits.retryMs[1]);
  assert.equal(sockets.length, 3);
  sockets[2].openNow();
  assert.ok(sockets[2].out.some((c) => c.command === 'addListener'), 'listeners added again');
  sockets[2].say({ path: '/engines/engine/rpm', value: 2100 });
  assert.equal(link.status().state, 'live');
  link.stop();
  assert.equal(link.status().state, 'off');
  advance(10000);
  assert.equal(sockets.length, 3, 'stopped for good');
});

test('key events become property sets', () => {
  const { link, sockets } = rig();
  link.start();
  sockets[0].openNow();
  sockets[0].say({ path: '/controls/switches/magnetos', value: 3 });
  sockets[0].say({ path: '/controls/anti-ice/engine/carb-heat', value: false });
  sockets[0].out.length = 0;
  assert.equal(link.keyEvent(0x10062, 0), true);
  assert.equal(link.keyEvent(0x10062, 0), true);
  link.keyEvent(0x10023, 0);
  link.keyEvent(0x100A1, 16383);
  assert.equal(link.keyEvent(0x12345, 0), false, 'not mapped');
  // The starter held for three updates, then let go two updates after.
  for (let k = 0; k < 3; ++k) { link.keyEvent(0x102FC, 0); link.update(); }
  link.update();
  link.update();
  link.update();
  assert.deepEqual(sockets[0].out.filter((c) => c.command === 'set').map((c) => [c.node, c.value]), [
    ['/controls/switches/magnetos', 2],
    ['/controls/switches/magnetos', 1],
    ['/controls/engines/current-engine/carb-heat', 1],
    ['/controls/engines/current-engine/throttle', 1],
    ['/controls/engines/current-engine/starter', 1],
    ['/controls/engines/current-engine/starter', 0],
  ]);
});
