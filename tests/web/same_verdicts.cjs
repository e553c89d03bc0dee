// One verdict for every picture from outside: each crafted picture (and one plant-render drew) is
// replayed by plant-render and read by the page's own reader under node, and both must say the
// same words, or both take its recipe. So for every bad link of bad_links.cjs, which both refuse.
//
// Usage: node same_verdicts.cjs PAGE_DIR PLANT_RENDER CRAFTED_PICTURES WORK_DIR
"use strict";
const fs = require("fs");
const path = require("path");
const { execFileSync, spawnSync } = require("child_process");
const { LoadPlant, OwnWorkDirectory } = require("./load_module.cjs");
const { kBadLinks } = require("./bad_links.cjs");

const [pageDir, plantRender, craftedPictures, workDir] = process.argv.slice(2);

// What plant-render says of a picture or a link: "" when it replays it, otherwise its refusal.
function NativeVerdict(file) {
  const run = spawnSync(plantRender, ["--quiet", "--replay", file, "--digest"], { encoding: "utf8", maxBuffer: 1 << 24 });
  if (run.status === 0) return "";
  return run.stderr.replace(/^plant-render: /, "").replace(/\n$/, "");
}

async function main() {
  OwnWorkDirectory(workDir);
  execFileSync(craftedPictures, [workDir]);
  execFileSync(plantRender, ["--quiet", "--answer", "2", "--clock", "43200.25", "--size", "80x60",
                             "--output", path.join(workDir, "drawn.png"), "--animation", path.join(workDir, "drawn.gif")]);
  const plant = await LoadPlant(pageDir);
  const pageVerdict = (file) => {
    const bytes = fs.readFileSync(file), name = new TextEncoder().encode(file + "\0");
    const at = plant._malloc(bytes.length + name.length);
    try {
      plant.HEAPU8.set(bytes, at);
      plant.HEAPU8.set(name, at + bytes.length);
      return plant.UTF8ToString(plant._plant_check_picture(at, bytes.length, at + bytes.length));
    } finally {
      plant._free(at);
    }
  };
  let failed = 0;
  const files = fs.readdirSync(workDir).filter((name) => name.endsWith(".png") || name.endsWith(".gif")).sort();
  for (const name of files) {
    const file = path.join(workDir, name);
    const native = NativeVerdict(file), page = pageVerdict(file);
    const same = native === page;
    console.log((same ? "ok:     " : "FAILED: ") + name + ": " + (native || "replayed") +
                (same ? "" : "\n        the page: " + (page || "replayed")));
    if (!same) ++failed;
  }
  console.log(`${files.length - failed} of ${files.length} pictures given the same verdict`);
  const linkVerdict = (link) => {
    const text = new TextEncoder().encode(link + "\0"), at = plant._malloc(text.length);
    try {
      plant.HEAPU8.set(text, at);
      return plant.UTF8ToString(plant._plant_check_link(at));
    } finally {
      plant._free(at);
    }
  };
  let linksFailed = 0;
  for (const [what, link] of kBadLinks) {
    const native = NativeVerdict(link), page = linkVerdict(link);
    const same = native !== "" && native === page;
    console.log((same ? "ok:     " : "FAILED: ") + what + ": " + (native || "replayed") +
                (same ? "" : "\n        the page: " + (page || "replayed")));
    if (!same) ++linksFailed;
  }
  process.exit(failed === 0 && files.length > 30 && linksFailed === 0 ? 0 : 1);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
