// The page's modal dialogs, as the window has them: the question for the number of crowns, and a
// message with one button; Enter accepts and Escape cancels, as in the window. Besides them, for a
// hand without a keyboard, a menu to keep, share or open a picture, and a status line.

// The answer typed, or null when the dialog was cancelled. After an answer that was not a number,
// `typed` is put back, selected, so that the next answer replaces it.
export function AskForAnswer(typed) {
  const dialog = document.getElementById("question");
  const field = document.getElementById("answer");
  field.value = typed;
  return new Promise((resolve) => {
    dialog.returnValue = "";
    dialog.addEventListener("close", () => resolve(dialog.returnValue === "ok" ? field.value : null), { once: true });
    dialog.showModal();
    field.select();
  });
}

export function Say(text) {
  const dialog = document.getElementById("message");
  document.getElementById("message-text").textContent = text;
  return new Promise((resolve) => {
    dialog.addEventListener("close", () => resolve(), { once: true });
    if (!dialog.open) dialog.showModal();
  });
}

// "share", "share-growth", "save", "growth", "open", or null when cancelled.
export function ShowMenu() {
  const dialog = document.getElementById("menu");
  return new Promise((resolve) => {
    dialog.returnValue = "";
    dialog.addEventListener("close", () => resolve(dialog.returnValue || null), { once: true });
    dialog.showModal();
  });
}

// A line of words at the foot of the page, gone after `milliseconds` if given.
export function ShowStatus(text, milliseconds) {
  const status = document.getElementById("status");
  status.textContent = text;
  status.hidden = !text;
  clearTimeout(ShowStatus.timer);
  if (text && milliseconds) ShowStatus.timer = setTimeout(() => ShowStatus(""), milliseconds);
}
