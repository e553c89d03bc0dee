// Loads the page's WebAssembly module under node, its bytes read here (the generated loader would
// fetch them, which node cannot do for a file path).
const fs = require("fs");
const path = require("path");

async function LoadPlant(pageDir, hooks = {}) {
  const createPlant = require(path.resolve(pageDir, "plant.js"));
  return createPlant({ wasmBinary: fs.readFileSync(path.resolve(pageDir, "plant.wasm")), ...hooks });
}

module.exports = { LoadPlant };
