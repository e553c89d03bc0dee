// What the picture shows, in words, for whoever cannot see it: read from its recipe, the presses
// that drew it and how many crowns each asked for. A screen reader says them once a picture settles.

// A count with its noun in the form Russian gives it: 1 крона, 2 кроны, 5 крон, 11 крон, 21 крона.
// `count` is a BigInt: a press may ask for more crowns than a Number holds exactly.
function Counted(count, [one, few, many]) {
  const lastTwo = count % 100n, last = count % 10n;
  const noun = lastTwo >= 11n && lastTwo <= 14n ? many : last === 1n ? one : last >= 2n && last <= 4n ? few : many;
  return `${count} ${noun}`;
}

const kPresses = ["нажатие", "нажатия", "нажатий"];
const kCrowns = ["крона", "кроны", "крон"];

// The words for a picture whose recipe is `recipe` (its text as the module writes it; empty where
// it could not be written). The crowns are those of the presses drawn to the end; a press stopped
// or failed is counted as a press and said apart.
export function PictureWords(recipe) {
  if (!recipe) return "Растение.";
  const presses = [...recipe.matchAll(/^press (\d+) (drawn|stopped|failed)\b/gm)];
  if (presses.length === 0) return "Рисунок пуст: нажатий ещё не было.";
  let crowns = 0n, unfinished = 0;
  for (const [, count, ending] of presses) {
    if (ending === "drawn") crowns += BigInt(count);
    else ++unfinished;
  }
  let words = `Растение: ${Counted(BigInt(presses.length), kPresses)}, ${Counted(crowns, kCrowns)}`;
  if (unfinished === 1) words += ", одно нажатие не закончено";
  else if (unfinished > 1) words += `, не закончено нажатий: ${unfinished}`;
  return words + ".";
}
