// Writes FILE.br and FILE.gz beside each FILE given (brotli and gzip at their best), for
// servers that send a compressed copy to browsers that accept it. A copy newer than its file is
// kept as it is.
'use strict';
const fs = require('node:fs');
const zlib = require('node:zlib');

for (const file of process.argv.slice(2)) {
  const source = fs.statSync(file);
  const copies = [
    ['.br', (data) => zlib.brotliCompressSync(data, { params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: data.length } })],
    ['.gz', (data) => zlib.gzipSync(data, { level: 9 })],
  ];
  let data = null;
  for (const [suffix, compress] of copies) {
    const target = file + suffix;
    let kept = null;
    try { kept = fs.statSync(target); } catch (e) { /* not made yet */ }
    if (kept && kept.mtimeMs >= source.mtimeMs) continue;
    data = data || fs.readFileSync(file);
    fs.writeFileSync(target + '.tmp', compress(data));
    fs.renameSync(target + '.tmp', target);
    fs.utimesSync(target, source.atime, source.mtime);
  }
}
