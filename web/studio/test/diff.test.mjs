// The diff shown before saving.
import test from 'node:test';
import assert from 'node:assert/strict';
import diff from '../diff.js';

const lines = (n) => Array.from({ length: n }, (_, k) => `line${k + 1}`);
const join = (ls, end = '\r\n') => ls.join(end) + end;

test('changed, added and removed lines with their numbers and two lines of context', () => {
  const before = lines(12);
  const after = [...before];
  after[2] = 'changed3';
  after.splice(9, 1);
  after.push('added');
  const h = diff.hunks(join(before), join(after, '\n'));
  assert.equal(h.length, 2);
  assert.deepEqual(h[0].lines.map((l) => [l.kind, l.before, l.after, l.text]), [
    [' ', 1, 1, 'line1'], [' ', 2, 2, 'line2'], ['-', 3, 0, 'line3'], ['+', 0, 3, 'changed3'],
    [' ', 4, 4, 'line4'], [' ', 5, 5, 'line5'],
  ]);
  assert.deepEqual(h[1].lines.map((l) => l.kind + l.text), [
    ' line8', ' line9', '-line10', ' line11', ' line12', '+added',
  ]);
  assert.equal(diff.format(h).split('\n')[0], '@@ -1 +1 @@');
});

test('the same lines are no hunk; line ends alone count as the same lines', () => {
  assert.deepEqual(diff.hunks(join(lines(5)), join(lines(5))), []);
  assert.deepEqual(diff.hunks(join(lines(5), '\r\n'), join(lines(5), '\n')), []);
});

test('changes close together share a hunk', () => {
  const after = lines(20);
  after[5] = 'x';
  after[9] = 'y';
  assert.equal(diff.hunks(join(lines(20)), join(after)).length, 1);
  after[9] = 'line10';
  after[15] = 'z';
  assert.equal(diff.hunks(join(lines(20)), join(after)).length, 2);
});

test('bytes read as Latin-1, so any byte shows', () => {
  const h = diff.hunks(new Uint8Array([0x61, 0x0a]), new Uint8Array([0xe9, 0xff, 0x0a]));
  assert.deepEqual(h[0].lines.map((l) => l.text), ['a', '\u00e9\u00ff']);
});

test('a middle too large for the table is shown replaced whole', () => {
  const ops = diff.diffLines(['a', 'b', 'c', 'z'], ['a', 'c', 'b', 'z'], 4);
  assert.deepEqual(ops.map((o) => o[0]).join(''), ' --++ ');
});
