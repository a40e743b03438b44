// Reads an ADIF file with adif-parser-ts, a reader of another maker, and prints what it found as
// JSON: the header's fields and each record's, as that reader sees them.
//   node read_adif.js FILE
'use strict';
const fs = require('fs');
const { AdifParser } = require('adif-parser-ts');

const text = fs.readFileSync(process.argv[2], 'latin1');
process.stdout.write(JSON.stringify(AdifParser.parseAdi(text)) + '\n');
