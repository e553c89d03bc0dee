// Links that no reader may draw, each refused for its own fault: the page and plant-render must say
// the same words of each (same_verdicts.cjs), and the page must draw nothing from any (page_links.py,
// which takes the table as JSON from `node bad_links.cjs`).
const kGood = "#plant=1&area=1024x625&scale=1&presses=2d:43200.25*44926&n=1";
const kBefore = "#plant=1&area=1024x625&scale=1&presses=";

const kBadLinks = [
  ["cut after its last field's name", kGood.slice(0, -1)],
  ["cut in its presses", kGood.slice(0, 45)],
  ["cut before a field", "#plant=1&area=1024x625"],
  ["a count of presses that is not theirs", kGood.replace("&n=1", "&n=2")],
  ["an area with no height", kGood.replace("1024x625", "1024x0")],
  ["a clock reading past a day", kGood.replace("43200.25", "90000")],
  ["a run of no readings", kGood.replace("*44926", "*0")],
  ["a crown count with a letter", kGood.replace("2d", "2x")],
  ["a step of zero", kGood.replace("*44926", "*44926,+0*3")],
  ["an answer over the limit", kGood.replace("2d", "1000001d")],
  ["a scale of 1e9", kGood.replace("scale=1", "scale=1000000000")],
  ["a scale of 1e9, written so", kGood.replace("scale=1", "scale=1e9")],
  ["a scale past 64", kGood.replace("scale=1", "scale=65")],
  ["a thousand and one presses", kBefore + Array(1001).fill("1d:43200.25*1").join("~") + "&n=1001"],
  ["a repeated field", kGood.replace("&scale=1", "&scale=1&scale=1")],
  ["an unknown field", kGood + "&seed=7"],
  ["an unknown field in place of one", kGood.replace("area=", "size=")],
  ["fields out of order", "#plant=1&scale=1&area=1024x625&presses=2d:43200.25*44926&n=1"],
  ["another version", kGood.replace("plant=1", "plant=2")],
  ["no plant link at all", "#hello"],
  ["a letter outside ASCII", kGood + "ü"],
  ["non-ASCII junk in its presses", kGood.replace("2d", "2d\u{1F331}")],
  ["a blank", kGood.replace("&n=1", " &n=1")],
];

module.exports = { kGood, kBadLinks };
if (require.main === module) console.log(JSON.stringify(kBadLinks));
