// The page's two modal dialogs, as the window has them: the question for the number of crowns,
// and a message with one button. Enter accepts and Escape cancels, as in the window.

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
    dialog.showModal();
  });
}
