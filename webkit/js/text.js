// Database text is never markup: every text that tabulator or a page builds as HTML (column
// titles, header-menu labels, formatter results, messages) goes through this one helper.

const ESCAPES = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };

export function escapeHtml(value) {
  return value === null || value === undefined ? '' : String(value).replace(/[&<>"']/g, (c) => ESCAPES[c]);
}
