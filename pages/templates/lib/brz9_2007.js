/* Brazenhall page helpers used by the templates (the page's own script part defines onEl, offEl). */
function brz9_toggle(id) {
  var el = document.getElementById(id);
  if (el) { el.style.display = (el.style.display == 'none') ? 'block' : 'none'; }
  return false;
}
