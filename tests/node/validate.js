// SPDX-License-Identifier: GPL-3.0-or-later
// Validates every line of an xAPI statements file (JSON Lines) with
// Learning Locker's validator. Prints each problem with its line number
// and exits 1 when there is any.
//   node validate.js statements.jsonl
'use strict';
const fs = require('fs');
const validate = require('@learninglocker/xapi-validation').default;

const lines = fs.readFileSync(process.argv[2], 'utf8').split('\n').filter((line) => line !== '');
let problems = 0;
lines.forEach((line, index) => {
  for (const warning of validate(JSON.parse(line))) {
    problems += 1;
    console.log(`line ${index + 1}: ${warning.path ? warning.path.join('.') : ''} ${warning.constructor.name}`);
  }
});
console.log(`${lines.length} statements, ${problems} problems`);
process.exit(problems === 0 && lines.length > 0 ? 0 : 1);
