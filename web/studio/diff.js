// The lines a save changes, as a person reads a diff: each changed line
// with two lines of context, numbered in the file as opened ('-') and as
// saved ('+').
//
// Classic script (the page) and CommonJS module (the unit tests).
'use strict';

(function (root) {
  // A panel file's lines as text, each without its end. Bytes are read as
  // Latin-1 (windows-1252), which any byte reads as: a UTF-8 name shows as
  // its bytes, unchanged.
  function linesOf(bytes) {
    const text = typeof bytes === 'string' ? bytes : new TextDecoder('latin1').decode(bytes);
    const lines = text.split(/\r\n|\r|\n/);
    if (lines.length > 1 && lines[lines.length - 1] === '') lines.pop();
    return lines;
  }

  // The longest common subsequence of the lines between the common head and
  // tail; past `most` cells of the table the middle counts as replaced whole.
  function diffLines(before, after, most = 4e6) {
    let head = 0;
    while (head < before.length && head < after.length && before[head] === after[head]) ++head;
    let tail = 0;
    while (tail < before.length - head && tail < after.length - head &&
           before[before.length - 1 - tail] === after[after.length - 1 - tail]) ++tail;
    const a = before.slice(head, before.length - tail), b = after.slice(head, after.length - tail);
    const ops = [];
    for (let k = 0; k < head; ++k) ops.push([' ', k, k]);
    if ((a.length + 1) * (b.length + 1) > most) {
      for (let i = 0; i < a.length; ++i) ops.push(['-', head + i, -1]);
      for (let j = 0; j < b.length; ++j) ops.push(['+', -1, head + j]);
    } else {
      const n = a.length, m = b.length;
      const table = new Uint32Array((n + 1) * (m + 1));
      for (let i = n - 1; i >= 0; --i)
        for (let j = m - 1; j >= 0; --j)
          table[i * (m + 1) + j] = a[i] === b[j] ? table[(i + 1) * (m + 1) + j + 1] + 1
            : Math.max(table[(i + 1) * (m + 1) + j], table[i * (m + 1) + j + 1]);
      let i = 0, j = 0;
      while (i < n || j < m) {
        if (i < n && j < m && a[i] === b[j]) { ops.push([' ', head + i++, head + j++]); continue; }
        if (i < n && (j === m || table[(i + 1) * (m + 1) + j] >= table[i * (m + 1) + j + 1])) ops.push(['-', head + i++, -1]);
        else ops.push(['+', -1, head + j++]);
      }
    }
    for (let k = 0; k < tail; ++k) ops.push([' ', before.length - tail + k, after.length - tail + k]);
    return ops;
  }

  // The changed lines with `context` lines around them, in hunks:
  // [{lines: [{kind: ' ' | '-' | '+', before, after, text}]}], line numbers
  // from 1 (0 where the line is not in that file).
  function hunks(beforeBytes, afterBytes, context = 2) {
    const before = linesOf(beforeBytes), after = linesOf(afterBytes);
    const ops = diffLines(before, after);
    const out = [];
    let current = null, lastChange = -Infinity;
    ops.forEach(([kind], k) => {
      if (kind === ' ') return;
      const from = Math.max(0, k - context);
      if (!current || from > lastChange + context + 1) {
        current = { start: from, end: k };
        out.push(current);
      }
      current.end = k;
      lastChange = k;
    });
    return out.map(({ start, end }) => ({
      lines: ops.slice(start, Math.min(ops.length, end + context + 1)).map(([kind, i, j]) => ({
        kind, before: i + 1, after: j + 1, text: kind === '+' ? after[j] : before[i],
      })),
    }));
  }

  // The hunks as text: "@@ -3 +3 @@" headers and the lines marked.
  function format(hunkList) {
    return hunkList.map((h) => {
      const first = h.lines[0];
      return `@@ -${first.before || '?'} +${first.after || '?'} @@\n` +
        h.lines.map((l) => l.kind + ' ' + l.text).join('\n');
    }).join('\n');
  }

  const api = { linesOf, diffLines, hunks, format };
  if (typeof module !== 'undefined' && module.exports) module.exports = api;
  else root.StudioDiff = api;
})(this);
