// The first-level example of docs/automation.md: its script's command lines and the answers
// the document gives for them (the desktop's end-to-end tests hold the same pair).
'use strict';
const fs = require('fs');

function fencedAfter(text, marker) {
  const at = text.indexOf(marker);
  if (at < 0) throw new Error(`no "${marker}" in the automation document`);
  const open = text.indexOf('```\n', at);
  const close = text.indexOf('```', open + 4);
  return text.slice(open + 4, close).split('\n').filter((line) => line.trim() !== '');
}

function documentedExample(file) {
  const text = fs.readFileSync(file, 'utf8');
  const lines = fencedAfter(text, '`first_level.txt`:').filter((line) => !line.startsWith('#'));
  const answers = fencedAfter(text, 'Its answers').map((line) => JSON.parse(line));
  if (answers.length !== lines.length)
    throw new Error(`${lines.length} command lines but ${answers.length} documented answers`);
  return { lines, answers };
}

module.exports = { documentedExample };
