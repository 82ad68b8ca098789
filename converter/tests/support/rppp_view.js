// Reads a REAPER project with the rppp parser and prints its tracks and audio items, one a
// line, tab-separated: "TRACK <name>" and "ITEM <position> <length> <offset> <name> <file>".
// An outside second opinion on the converter's project text for the tests.
//   node rppp_view.js project.rpp      (rppp found through NODE_PATH or node_modules)
const rppp = require('rppp');
const fs = require('fs');

const project = rppp.parse(fs.readFileSync(process.argv[2], 'utf8'));
const children = (node, token) => (node.contents || []).filter((c) => c.token === token);
const params = (node, token) => {
  const found = children(node, token)[0];
  return found ? found.params : [];
};
const lines = [];
for (const track of children(project, 'TRACK')) {
  lines.push(['TRACK', params(track, 'NAME')[0]].join('\t'));
  for (const item of children(track, 'ITEM')) {
    const source = children(item, 'SOURCE')[0];
    lines.push(['ITEM', params(item, 'POSITION')[0], params(item, 'LENGTH')[0],
                params(item, 'SOFFS')[0], params(item, 'NAME')[0],
                source ? params(source, 'FILE')[0] : ''].join('\t'));
  }
}
process.stdout.write(lines.map((l) => l + '\n').join(''));
