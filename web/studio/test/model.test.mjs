// The editing model: each operation's edits in the panel writer's words,
// undo and redo, drags as one step, the next free key, snapping, resizing.
import test from 'node:test';
import assert from 'node:assert/strict';
import model from '../model.js';

const windows = () => [
  { section: 'Window00', title: 'Main', sizeMm: [1024, 380], position: 7, visible: 1, color: null, file: 'main.bmp',
    gauges: [
      { key: 'gauge00', module: 'ORV_Q7_Velocity', gauge: 'ORV_Q7_Velocity', x: 40, y: 60, width: null, height: null },
      { key: 'gauge01', module: 'ORV_BaroHeight', gauge: 'ORV_BaroHeight', x: 160, y: 60, width: 100, height: null },
      { key: 'Gauge009', module: 'Clockworks', gauge: 'Panel_Clock', x: 680, y: 60, width: 90, height: 90 },
    ] },
  { section: 'Vcockpit01', title: '', sizeMm: [512, 512], position: null, visible: 0, color: [0, 0, 0], file: '',
    gauges: [] },
];
const defaults = () => ({ width: 100, height: 100 });

test('every operation is one step with the writer\'s edits, undone and redone in order', () => {
  const s = new model.Studio(windows(), defaults);
  s.move('Window00', 'gauge00', 44, 61);
  s.nudge('Window00', 'gauge00', 10, 0);
  s.place('Window00', 'gauge01', { x: 150, y: 50, width: 120, height: 120.4 });
  const key = s.add('Window00', 'ORV_Tachometer', 'ORV_Tachometer', 300, 200);
  s.add('Vcockpit01', 'ORV_RadiatorDial', 'ORV_RadiatorDial', 0, 0, 256, 256);
  s.remove('Window00', 'gauge00');
  s.setWindow('Window00', 'size_mm', [800, 300]);
  s.setWindow('Window00', 'position', 4);
  s.setWindow('Window00', 'visible', false);
  s.setWindow('Vcockpit01', 'background_color', [16, 16, 16]);
  s.setWindow('Window00', 'file', 'main_1024.bmp');
  assert.equal(key, 'Gauge010');
  const all = [
    'Window00:gauge00=44,61', 'Window00:gauge00=54,61', 'Window00:gauge01=150,50,120,120',
    'Window00:gauge=ORV_Tachometer!ORV_Tachometer,300,200', 'Vcockpit01:gauge=ORV_RadiatorDial!ORV_RadiatorDial,0,0,256,256',
    'Window00:gauge00=delete', 'Window00:size_mm=800,300', 'Window00:position=4', 'Window00:visible=0',
    'Vcockpit01:background_color=16,16,16', 'Window00:file=main_1024.bmp',
  ];
  assert.deepEqual(s.edits(), all);
  assert.deepEqual(s.window('Window00').gauges.map((g) => g.key), ['gauge01', 'Gauge009', 'Gauge010']);
  assert.equal(s.window('Vcockpit01').gauges[0].key, 'gauge00');
  for (let k = all.length; k > 0; --k) {
    assert.deepEqual(s.edits(), all.slice(0, k));
    s.undo();
  }
  assert.deepEqual(s.edits(), []);
  assert.deepEqual(s.doc.windows, windows());
  assert.equal(s.canUndo(), false);
  s.undo();
  for (let k = 1; k <= all.length; ++k) {
    s.redo();
    assert.deepEqual(s.edits(), all.slice(0, k));
  }
  assert.equal(s.canRedo(), false);
  // A new operation after undoing drops what was undone.
  s.undo().undo();
  s.nudge('Window00', 'gauge01', 0, -1);
  assert.deepEqual(s.edits(), [...all.slice(0, all.length - 2), 'Window00:gauge01=150,49']);
  assert.equal(s.canRedo(), false);
});

test('a step the writer refuses is taken back for good', () => {
  const s = new model.Studio(windows(), defaults);
  s.move('Window00', 'gauge00', 1, 2);
  s.move('Window00', 'gauge00', 3, 4);
  s.undo();
  s.move('Window00', 'gauge00', 5, 6);
  s.discard();
  assert.deepEqual(s.edits(), ['Window00:gauge00=1,2']);
  assert.equal(s.canRedo(), false);
  assert.deepEqual(s.box('Window00', 'gauge00'), { x: 1, y: 2, width: 100, height: 100 });
  s.discard().discard();
  assert.deepEqual(s.edits(), []);
});

test('a drag is one step however often it moves; a drag back to its start is none', () => {
  const s = new model.Studio(windows(), defaults);
  for (const x of [41, 45, 80, 90]) s.move('Window00', 'gauge00', x, 70, 1);
  assert.deepEqual(s.edits(), ['Window00:gauge00=90,70']);
  for (const x of [91, 95]) s.move('Window00', 'gauge00', x, 70, 2);
  assert.deepEqual(s.edits(), ['Window00:gauge00=90,70', 'Window00:gauge00=95,70']);
  s.undo();
  assert.equal(s.gauge('Window00', 'gauge00').x, 90);
  for (const [x, y] of [[50, 50], [90, 70]]) s.move('Window00', 'gauge00', x, y, 3);
  assert.deepEqual(s.edits(), ['Window00:gauge00=90,70']);
  assert.equal(s.canRedo(), false);
  // Resizes join the same way.
  s.place('Window00', 'gauge01', { x: 160, y: 60, width: 110, height: 110 }, 4);
  s.place('Window00', 'gauge01', { x: 160, y: 60, width: 130, height: 130 }, 4);
  assert.deepEqual(s.edits(), ['Window00:gauge00=90,70', 'Window00:gauge01=160,60,130,130']);
  s.undo();
  assert.deepEqual(s.box('Window00', 'gauge01'), { x: 160, y: 60, width: 100, height: 100 });
});

test('the next key follows the highest number with its digits, after deletes too', () => {
  const cases = [
    [[], 'gauge00'],
    [['gauge00', 'gauge01'], 'gauge02'],
    [['gauge07', 'gauge03'], 'gauge08'],
    [['Gauge9'], 'Gauge10'],
    [['gauge099'], 'gauge100'],
    [['gauge0005', 'gauge12'], 'gauge13'],
    [['gauge'], 'gauge00'],
  ];
  for (const [keys, next] of cases)
    assert.equal(model.nextKey({ gauges: keys.map((key) => ({ key })) }), next, keys.join());
  const s = new model.Studio(windows(), defaults);
  s.remove('Window00', 'Gauge009');
  assert.equal(s.add('Window00', 'ORV_Tachometer', 'ORV_Tachometer', 0, 0), 'gauge02');
});

test('mistakes are refused and leave no step', () => {
  const s = new model.Studio(windows(), defaults);
  const wrong = [
    () => s.move('Window09', 'gauge00', 1, 1),
    () => s.move('Window00', 'gauge42', 1, 1),
    () => s.setWindow('Window00', 'position', 9),
    () => s.setWindow('Window00', 'size_mm', [0]),
    () => s.setWindow('Window00', 'background_color', [1, 2, 300]),
    () => s.setWindow('Window00', 'file', 'a\nb.bmp'),
    () => s.setWindow('Window00', 'ident', 1),
  ];
  for (const f of wrong) assert.throws(f);
  assert.equal(s.canUndo(), false);
  // A move to where the gauge is is no step.
  assert.equal(s.move('Window00', 'gauge00', 40, 60), null);
  assert.equal(s.canUndo(), false);
});

test('positions snap to other gauges\' edges within reach, else to the grid', () => {
  const others = [{ x: 100, y: 100, width: 50, height: 40 }, { x: 300, y: 20, width: 10, height: 10 }];
  const cases = [
    // box, options, where it lands
    [{ x: 103, y: 53, width: 20, height: 20 }, {}, { x: 103, y: 53 }],
    [{ x: 103, y: 53, width: 20, height: 20 }, { grid: 10 }, { x: 100, y: 50 }],
    [{ x: 103, y: 53, width: 20, height: 20 }, { edges: true }, { x: 100, y: 53 }],
    [{ x: 103, y: 7, width: 20, height: 20 }, { edges: true }, { x: 100, y: 10 }],        // bottom on a bottom
    [{ x: 148, y: 138, width: 20, height: 20 }, { edges: true }, { x: 150, y: 140 }],     // left on right, top on bottom
    [{ x: 78, y: 118, width: 20, height: 20 }, { edges: true }, { x: 80, y: 120 }],       // right on left, bottom on bottom
    [{ x: 90, y: 60, width: 20, height: 20 }, { edges: true, grid: 25 }, { x: 100, y: 50 }],
    [{ x: 95, y: 95, width: 20, height: 20 }, { edges: true, reach: 2 }, { x: 95, y: 95 }],
    [{ x: 95, y: 95, width: 20, height: 20 }, { edges: true, reach: 5 }, { x: 100, y: 100 }],
  ];
  for (const [box, options, want] of cases)
    assert.deepEqual(model.snapPosition(box, others, options), want, JSON.stringify([box, options]));
});

test('resize handles move their edges; proportions kept on request', () => {
  const start = { x: 100, y: 100, width: 100, height: 50 };
  const cases = [
    ['se', 20, 10, false, { x: 100, y: 100, width: 120, height: 60 }],
    ['se', 50, 5, true, { x: 100, y: 100, width: 150, height: 75 }],
    ['nw', 10, 10, false, { x: 110, y: 110, width: 90, height: 40 }],
    ['nw', -20, 0, true, { x: 80, y: 90, width: 120, height: 60 }],
    ['e', 100, 99, false, { x: 100, y: 100, width: 200, height: 50 }],
    ['e', 100, 0, true, { x: 100, y: 75, width: 200, height: 100 }],
    ['s', 0, 50, true, { x: 50, y: 100, width: 200, height: 100 }],
    ['w', 500, 0, false, { x: 199, y: 100, width: 1, height: 50 }],
    ['n', 0, -10, false, { x: 100, y: 90, width: 100, height: 60 }],
  ];
  for (const [handle, dx, dy, keep, want] of cases)
    assert.deepEqual(model.resizeBox(start, handle, dx, dy, keep), want, `${handle} ${dx},${dy} ${keep}`);
});

test('a gauge without its own size is shown at its default', () => {
  const s = new model.Studio(windows(), (g) => (g.module === 'ORV_Q7_Velocity' ? { width: 110, height: 112 } : { width: 100, height: 100 }));
  assert.deepEqual(s.box('Window00', 'gauge00'), { x: 40, y: 60, width: 110, height: 112 });
  assert.deepEqual(s.box('Window00', 'gauge01'), { x: 160, y: 60, width: 100, height: 100 });
  assert.deepEqual(s.box('Window00', 'Gauge009'), { x: 680, y: 60, width: 90, height: 90 });
});
