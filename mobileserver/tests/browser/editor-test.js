// The editor alone in a page, as the list page opens it.
import { ZrSession } from './webkit/zr.js';
import { installEditor } from './editor.js';

const session = new ZrSession({ pollMs: 0 });
installEditor(session);
session.open();
