// Loads the page's WebAssembly module under node, its bytes read here (the generated loader would
// fetch them, which node cannot do for a file path).
const fs = require("fs");
const path = require("path");

async function LoadPlant(pageDir, hooks = {}) {
  const createPlant = require(path.resolve(pageDir, "plant.js"));
  return createPlant({ wasmBinary: fs.readFileSync(path.resolve(pageDir, "plant.wasm")), ...hooks });
}

// A fresh work directory, with HOME and TMPDIR inside it for the programs the test runs (the
// renderer's scratch files among them), so that nothing is left outside it.
function OwnWorkDirectory(workDir) {
  fs.rmSync(workDir, { recursive: true, force: true });
  for (const variable of ["HOME", "TMPDIR"]) {
    process.env[variable] = path.join(workDir, variable.toLowerCase());
    fs.mkdirSync(process.env[variable], { recursive: true });
  }
}

module.exports = { LoadPlant, OwnWorkDirectory };
