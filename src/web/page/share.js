// Passing the picture on as phones pass things on: its link and its file (a PNG, or its growth as
// a GIF) to the share sheet where the browser shares files, the link alone where it shares only
// links, and elsewhere the link to the clipboard, said so.
import { Say } from "./dialogs.js";

const kShareWords = {
  copied: "Ссылка скопирована.",
  notCopied: "Не удалось скопировать ссылку: браузер не дал доступа к буферу обмена. Скопируйте её сами:\n",
  // A share sheet opens only right after a touch or a key; a file that took long to make needs one more.
  ready: "Файл для отправки готов. Нажмите ОК, чтобы поделиться.",
};

// Whether the browser has a share sheet that may take files: then a file is worth making.
export function SharesFiles() {
  return Boolean(navigator.share && navigator.canShare);
}

// Shares `url` with `file` (or without, where it is null or cannot go); gives the words to say, if any.
export async function Share(url, file) {
  if (navigator.share) {
    const withFile = file && navigator.canShare && navigator.canShare({ url, files: [file] });
    const data = withFile ? { url, files: [file] } : { url };
    if (!navigator.canShare || navigator.canShare(data)) {
      const shared = await ShareSheet(data);
      if (shared !== "refused") return null;
    }
  }
  return CopyLink(url);
}

// "shared" (or closed by the person), or "refused": the browser would not open it.
async function ShareSheet(data) {
  for (let attempt = 0; attempt < 2; ++attempt) {
    try {
      await navigator.share(data);
      return "shared";
    } catch (error) {
      if (error.name === "AbortError") return "shared";  // the person closed the sheet
      if (error.name !== "NotAllowedError" || attempt > 0) return "refused";
      await Say(kShareWords.ready);  // its ОК is the touch the sheet needs
    }
  }
  return "refused";
}

async function CopyLink(url) {
  try {
    await navigator.clipboard.writeText(url);
    return kShareWords.copied;
  } catch {  // no clipboard here (a plain http:// address), or the browser refused it
    return kShareWords.notCopied + url;
  }
}
