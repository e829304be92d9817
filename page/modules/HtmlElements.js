// WYSIWYG.HtmlElements: makes the "non-editable" element (symbols, reference texts, fractions) behave as
// one indivisible character in a page that is editable as a whole. The element raises "caretin" and
// "caretout" when the caret enters or leaves it and then moves the caret to its edge or selects it
// whole; typing into it is undone and the typed characters move to a new text node beside it; SVG
// drawings inside a range selection are painted with the selection colour.
var WYSIWYG = WYSIWYG || {};

WYSIWYG.HtmlElements = WYSIWYG.HtmlElements || {
    // The element name of symbols, reference texts and fractions.
    nonEditableTagName : 'non-editable',
    // Made once and dispatched again for every caret entry and exit.
    CaretInEvent : new Event('caretin', {bubbles : true, cancelable : true}),
    CaretOutEvent : new Event('caretout', {bubbles : true, cancelable : true}),

    // What each element's content observer watches.
    ObserverOptions : {childList : true, characterData : true, characterDataOldValue : true, subtree : true},

    // Each content observer and the element it belongs to. A change reported for text deep inside an
    // element must re-arm the observer on the element itself, not on the text's parent.
    ObservedElements : new WeakMap(),

    // Page start: selection watching, the element definition (elements already in the body are
    // upgraded here) and the key state the caret and content handling read.
    Init : function() {
        var NonEditableElement = WYSIWYG.HtmlElements.NonEditableElement;
        document.addEventListener('selectionstart', NonEditableElement.ObserveSelection);
        document.addEventListener('selectionchange', NonEditableElement.ObserveSelection);
        // A zoom changes the lines' heights in pixels: selected drawings reach them anew.
        window.addEventListener('resize', function() {
            if (document.querySelector('svg[style*="padding"]'))
                NonEditableElement.UpdateBackGroundColor();
        });
        var tagName = WYSIWYG.HtmlElements.nonEditableTagName;
        if (!customElements.get(tagName))
            customElements.define(tagName, NonEditableElement);
        NonEditableElement.inKeyDown = false;
        NonEditableElement.keyDownKey = '';
        document.addEventListener('keydown', function(event) { NonEditableElement.NoteKeyDown(event.key); });
        document.addEventListener('keyup', function() { NonEditableElement.NoteKeyUp(); });
        // A click is not the continuation of a key released earlier.
        document.addEventListener('mousedown', function(event) {
            NonEditableElement.ForgetReleasedKey();
            NonEditableElement.NotePointerDown(event);
        });
        // A drag from a press the browser put into an element (see DragFromElement).
        document.addEventListener('mousemove', function(event) {
            if ((event.buttons & 1) !== 0)
                NonEditableElement.NoteDrag(event.clientX, event.clientY, false);
        });
        window.addEventListener('mouseup', function(event) {
            if (event.button === 0)
                NonEditableElement.NoteDrag(event.clientX, event.clientY, true);
        }, true);
        // Before the page's own handling of a composition's end, which reports the committed text.
        var he = WYSIWYG.HtmlElements;
        window.addEventListener('compositionstart', function() { he.composing = true; }, true);
        window.addEventListener('compositionend', function() { he.EndComposition(); }, true);
        // A key that no composition holds: a composition that ended without its event is over.
        window.addEventListener('keydown', function(event) {
            if (!event.isComposing && event.keyCode !== 229)
                he.EndComposition();
        }, true);
    },

    // An input method composing at an element's inner edge (where the caret rests beside an element)
    // composes inside the element's own text. Moving its text out at every change would end the
    // composition each time and leave each of its states in the text: while it is open, its text
    // stays where the engine put it (each text and what it held before), and its end moves what was
    // committed out beside the element as typing there does.
    composing : false,
    ComposingTexts : new Map(),

    EndComposition : function() {
        var he = WYSIWYG.HtmlElements;
        he.composing = false;
        var pending = Array.from(he.ComposingTexts.entries());
        he.ComposingTexts.clear();
        pending.forEach(function(entry) {
            var text = entry[0];
            var element = entry[1].element;
            var original = entry[1].original;
            if (!text.isConnected || !element.isConnected)
                return;
            // The commit's own change is answered here, not by the content observer later.
            element.TakeContentRecords();
            if (text.data === original)
                return;
            var selection = document.getSelection();
            var offset = selection && selection.focusNode === text ? selection.focusOffset : text.length;
            element.PauseContentObserver();
            var removed = text.data.length > original.length &&
                          he.MoveTypedTextOut(element, text, original, text.data, offset);
            if (!removed) {
                text.data = original;
                element.RegisterObserver();
            }
        });
    },

    MutationObserverCb : function(
        mutations, observer) { WYSIWYG.HtmlElements.ProcessMutationsForCharacterData(mutations, observer); },

    // Whether the element is one the browser made by itself to carry a remembered format (the page's
    // own spans always carry a class). Typing into one is the page shell's to clean up on the key's
    // release or the input method's commit.
    IsBrowserFormatElement : function(element) {
        if (!element || element.nodeType !== Node.ELEMENT_NODE)
            return false;
        var name = element.nodeName;
        if (name === 'B' || name === 'I' || name === 'U' || name === 'SUB' || name === 'SUP' ||
            name === 'FONT')
            return true;
        return name === 'SPAN' && !element.getAttribute('class') && element.hasAttribute('style');
    },

    // The texts inside the element, in document order.
    TextsOf : function(element) {
        var texts = [];
        var walker = document.createTreeWalker(element, NodeFilter.SHOW_TEXT);
        for (var node = walker.nextNode(); node; node = walker.nextNode())
            texts.push(node);
        return texts;
    },

    // Undoes a text change inside a non-editable element, in its direct text or in a span inside it.
    // Characters typed at either end move to a new text node on that side of the element; text typed
    // into the middle of a text-based element turns the element into plain text carrying the change;
    // Delete and Backspace remove the element whole. Only the first character-data change of a batch
    // is handled: restoring it is the whole answer. A change that left the text as it was is none.
    ProcessMutationsForCharacterData : function(mutations, observer) {
        var he = WYSIWYG.HtmlElements;
        var NonEditableElement = he.NonEditableElement;
        var owner = he.ObservedElements.get(observer) || null;
        var handled = false;
        for (var i = 0; i < mutations.length && !handled; i++) {
            var record = mutations[i];
            if (record.type !== 'characterData')
                continue;
            var text = record.target;
            var parent = text.parentNode;
            if (!parent)
                continue;
            if (!parent.parentNode) {
                // Once the element itself has left the document there is nothing left to keep.
                if (!owner || !owner.isConnected)
                    observer.disconnect();
                continue;
            }
            var element = WYSIWYG.NodeManagement.TraverseParent(parent, 'NON-EDITABLE');
            var isElement = element !== null && (parent === element || !he.IsBrowserFormatElement(parent));
            if (isElement && element.skipContentObserver) {
                element.skipContentObserver = false;
                continue;
            }
            var oldText = record.oldValue === null ? '' : record.oldValue;
            var newText = text.data;
            if (oldText === newText)
                continue;
            if (isElement && he.composing) {
                // The composition's text: left alone until the composition ends.
                if (!he.ComposingTexts.has(text))
                    he.ComposingTexts.set(text, {element : element, original : oldText});
                continue;
            }
            // Restoring the text must not come back here as a change of its own.
            observer.disconnect();
            var removed = false;
            var selection = document.getSelection();
            if (isElement && selection && selection.focusNode === text) {
                if (newText.length < oldText.length) {
                    var key = NonEditableElement.HeldKey();
                    if (key === 'Delete' || key === 'Backspace') {
                        element.parentNode.removeChild(element);
                        removed = true;
                    }
                } else if (newText.length > oldText.length) {
                    removed = he.MoveTypedTextOut(element, text, oldText, newText, selection.focusOffset);
                }
                if (!removed) {
                    handled = true;
                    text.data = oldText;
                }
            }
            if (!removed)
                observer.observe(owner || element || parent, he.ObserverOptions);
        }
    },

    // Places what was typed into the element's text outside it; returns true when the element had to
    // be replaced by plain text (typing in the middle of a text-based element). The changed text may
    // be any text of the element: typing at the end of its last text or the start of its first is
    // typing beside it.
    MoveTypedTextOut : function(element, text, oldText, newText, focusOffset) {
        var su = WYSIWYG.SelectionUtils;
        var tr = WYSIWYG.Translator;
        var texts = WYSIWYG.HtmlElements.TextsOf(element);
        var isFirst = texts[0] === text;
        var isLast = texts[texts.length - 1] === text;
        if (WYSIWYG.NodeManagement.IsSvg(text)) {
            // Typed into the drawing's own text (a fraction's numerator or denominator): the typed
            // characters go beside the element, on the side nearer the caret; the drawing is kept.
            var common = 0;
            while (common < oldText.length && oldText.charAt(common) === newText.charAt(common))
                common++;
            var insertedLength = newText.length - oldText.length;
            var start = Math.min(common, Math.max(0, focusOffset - insertedLength));
            var inserted = newText.substring(start, start + insertedLength);
            if (su.IsCaretNearElementEnd(element, text, start))
                su.SetCaretAfterNode(element, inserted);
            else
                su.SetCaretBeforeNode(element, inserted);
            return false;
        }
        if (WYSIWYG.NodeManagement.GetInvisibleTextCharacterFromString(newText) !== null) {
            // SVG-based form: the text is one of the placeholders on either side of the drawing.
            var typed = tr.ReplaceInvisibleCharFromString(newText);
            if (isFirst)
                su.SetCaretBeforeNode(element, typed);
            else if (isLast)
                su.SetCaretAfterNode(element, typed);
            return false;
        }
        // Spaces are held as no-break spaces. The element's own text is compared in the same form, so
        // that a space it already held does not make an addition at its end look like an edit inside.
        var typedText = tr.ReplaceAll(newText, ' ', '\u00A0');
        var kept = tr.ReplaceAll(oldText, ' ', '\u00A0');
        var added = typedText.length - kept.length;
        if (isLast && typedText.startsWith(kept) && focusOffset >= typedText.length) {
            su.SetCaretAfterNode(element, typedText.substring(kept.length));
            return false;
        }
        if (isFirst && typedText.endsWith(kept) && focusOffset <= added) {
            su.SetCaretBeforeNode(element, typedText.substring(0, added));
            return false;
        }
        // Typed inside: the element becomes plain text, all of its text with the change.
        su.SetCaretAfterNode(element, tr.ReplaceAll(element.textContent, ' ', '\u00A0'));
        element.parentNode.removeChild(element);
        return true;
    },

    // The element class of "non-editable".
    NonEditableElement : class NonEditableElement extends HTMLElement {
        // Class-wide state: the element that last received "caretin", and the key held down, if any.
        static #lastCaretIn = null;
        static #inKeyDown = false;
        static #keyDownKey = '';
        // The selection change a key causes can arrive after the key was released (a quick press, a
        // replayed keystroke). Until the selection handling has seen a change, the released key
        // still counts as the one that moved the caret; otherwise an arrow key could never carry
        // the caret across an element.
        static #selectionSeenSinceKeyDown = false;
        static #releasedKeyUnseen = false;
        // Where the last mouse press was (client coordinates), until a key is pressed: the caret it
        // placed next to an element stands on the side of the element the press was on.
        static #pointerDown = null;

        // Per element, reset each time it is attached.
        #caretIn = false;
        #mouseDown = false;
        #mouseDownPoint = null;
        #skipContentObserver = false;
        // Set up once per element, so that moving an element around does not double its handling.
        #listenersAdded = false;
        #observer = null;

        static get lastCaretIn() { return NonEditableElement.#lastCaretIn; }
        static set lastCaretIn(element) { NonEditableElement.#lastCaretIn = element; }
        static get inKeyDown() { return NonEditableElement.#inKeyDown; }
        static set inKeyDown(down) { NonEditableElement.#inKeyDown = down === true; }
        static get keyDownKey() { return NonEditableElement.#keyDownKey; }
        static set keyDownKey(key) { NonEditableElement.#keyDownKey = typeof key === 'string' ? key : ''; }

        static NoteKeyDown(key) {
            NonEditableElement.inKeyDown = true;
            NonEditableElement.keyDownKey = key;
            NonEditableElement.#selectionSeenSinceKeyDown = false;
            NonEditableElement.#releasedKeyUnseen = false;
            NonEditableElement.#pointerDown = null;
        }

        static NotePointerDown(event) {
            NonEditableElement.#pointerDown =
                event.button === 0 ? {x : event.clientX, y : event.clientY} : null;
            NonEditableElement.#dragFrom = null;
            NonEditableElement.#pressHeld = event.button === 0;
            NonEditableElement.#dragged = false;
            var target = event.target && event.target.nodeType === Node.ELEMENT_NODE
                             ? WYSIWYG.NodeManagement.TraverseParent(event.target, 'NON-EDITABLE')
                             : null;
            if (target)
                NonEditableElement.NotePressInElement(target);
        }

        // A press the browser answered with a caret inside an element (on its drawing, or beyond the
        // end of a line that ends with one): the browser's drag then extends from inside the element
        // and selects nothing. The page extends the selection itself, from the element's side the
        // press was on to the pointer's place (beside an element it lies on, on the pointer's side of
        // its middle); where that is the press's side, the press's own caret or selection stays while
        // the pointer is over the pressed element, and a caret there is left once it is off it.
        static #dragFrom = null;
        static #pressHeld = false;
        static #dragMove = null;
        static #dragged = false;

        static NotePressInElement(element) {
            var pointer = NonEditableElement.#pointerDown;
            if (!NonEditableElement.#pressHeld || !pointer || NonEditableElement.#dragFrom)
                return;
            NonEditableElement.#dragFrom = {
                element,
                after : NonEditableElement.IsRightOfMiddle(element, pointer.x)
            };
        }

        static IsRightOfMiddle(element, x) {
            var box = element.getBoundingClientRect();
            var right = x >= (box.left + box.right) / 2;
            return getComputedStyle(element).direction === 'rtl' ? !right : right;
        }

        // After the browser's own answer to the move or the release (its release may set its own
        // range once more).
        static NoteDrag(x, y, released) {
            var from = NonEditableElement.#dragFrom;
            if (from && !from.element.isConnected)
                from = null;
            var dragged = NonEditableElement.#pressHeld && (!released || NonEditableElement.#dragged);
            if (!released)
                NonEditableElement.#dragged = NonEditableElement.#pressHeld;
            if (released) {
                NonEditableElement.#pressHeld = false;
                NonEditableElement.#dragFrom = null;
                NonEditableElement.#dragged = false;
            }
            if (!from && !dragged)
                return;
            var moved = {};
            NonEditableElement.#dragMove = moved;
            setTimeout(function() {
                if (NonEditableElement.#dragMove !== moved)
                    return;
                if (from)
                    NonEditableElement.DragFromElement(from, x, y);
                else if (released)
                    NonEditableElement.DragFocusBesideElement(x, y);
            }, 0);
        }

        // A drag's end in an element the pointer is not over (beyond the end of a line that ends with
        // a drawing the browser puts it before the drawing) goes to the element's side the pointer is
        // on when the button comes up: the range takes the element only when the pointer went past
        // its middle.
        static DragFocusBesideElement(x, y) {
            var su = WYSIWYG.SelectionUtils;
            var selection = document.getSelection();
            if (!selection || selection.rangeCount === 0 || selection.isCollapsed || !selection.focusNode)
                return;
            var element = su.NonEditableAround(selection.focusNode);
            if (!element || !element.parentNode || element === su.NonEditableAround(selection.anchorNode))
                return;
            // Over the element's box the range takes it whole (see RemapRangeSelection).
            var box = element.getBoundingClientRect();
            if (x >= box.left && x <= box.right && y >= box.top && y <= box.bottom)
                return;
            var index = Array.prototype.indexOf.call(element.parentNode.childNodes, element);
            var offset = NonEditableElement.IsRightOfMiddle(element, x) ? index + 1 : index;
            selection.setBaseAndExtent(selection.anchorNode, selection.anchorOffset, element.parentNode,
                                       offset);
        }

        // After the browser's own answer to the pointer's move.
        static DragFromElement(from, x, y) {
            var range = document.caretRangeFromPoint ? document.caretRangeFromPoint(x, y) : null;
            if (!range || !document.body.contains(range.startContainer))
                return;
            var focus = {node : range.startContainer, offset : range.startOffset};
            var element = WYSIWYG.SelectionUtils.NonEditableAround(focus.node);
            var outside = function(e, after) {
                var index = Array.prototype.indexOf.call(e.parentNode.childNodes, e);
                return {node : e.parentNode, offset : after ? index + 1 : index};
            };
            if (element)
                focus = outside(element, NonEditableElement.IsRightOfMiddle(element, x));
            var anchor = outside(from.element, from.after);
            var selection = document.getSelection();
            if (focus.node === anchor.node && focus.offset === anchor.offset) {
                // Off the pressed element on its pressed side: a caret there.
                var box = from.element.getBoundingClientRect();
                var over = x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
                if (!over && !selection.isCollapsed)
                    selection.collapse(anchor.node, anchor.offset);
                return;
            }
            if (selection.anchorNode === anchor.node && selection.anchorOffset === anchor.offset &&
                selection.focusNode === focus.node && selection.focusOffset === focus.offset)
                return;
            selection.setBaseAndExtent(anchor.node, anchor.offset, focus.node, focus.offset);
        }

        // The point of the mouse press that placed the caret, or null when a key came since.
        static get pointerDown() { return NonEditableElement.#pointerDown; }

        static NoteKeyUp() {
            NonEditableElement.inKeyDown = false;
            if (NonEditableElement.#selectionSeenSinceKeyDown)
                NonEditableElement.keyDownKey = '';
            else
                NonEditableElement.#releasedKeyUnseen = NonEditableElement.keyDownKey !== '';
        }

        static ForgetReleasedKey() {
            if (NonEditableElement.inKeyDown)
                return;
            NonEditableElement.#releasedKeyUnseen = false;
            NonEditableElement.keyDownKey = '';
        }

        // The key held down, or released before the selection handling saw what it did; '' for none.
        static HeldKey() {
            if (NonEditableElement.inKeyDown || NonEditableElement.#releasedKeyUnseen)
                return NonEditableElement.keyDownKey;
            return '';
        }

        // Runs on every selection change: tells the element the caret left that it left, and the
        // element the caret is in (again) that it is in; otherwise widens a range over partly
        // covered elements.
        static ObserveSelection() {
            NonEditableElement.#selectionSeenSinceKeyDown = true;
            try {
                NonEditableElement.ObserveSelectionChange();
            } finally {
                if (NonEditableElement.#releasedKeyUnseen)
                    NonEditableElement.ForgetReleasedKey();
            }
        }

        static ObserveSelectionChange() {
            var selection = document.getSelection();
            if (!selection)
                return;
            var focus = selection.focusNode;
            var element = null;
            // The browser may also put the caret between the element's own children or into its
            // drawing, at an element's position.
            if (focus && focus.parentNode)
                element = WYSIWYG.NodeManagement.TraverseParent(focus, 'NON-EDITABLE') || focus.parentNode;
            var last = NonEditableElement.lastCaretIn;
            if (last && last !== element && last instanceof NonEditableElement && last.caretInstatus)
                NonEditableElement.Dispatch(last, WYSIWYG.HtmlElements.CaretOutEvent);
            var caretIn = false;
            // The press's place is the anchor (the browser may have begun the drag already).
            var pressed =
                selection.anchorNode ? WYSIWYG.SelectionUtils.NonEditableAround(selection.anchorNode) : null;
            if (pressed)
                NonEditableElement.NotePressInElement(pressed);
            if (element && element.nodeName === 'NON-EDITABLE') {
                NonEditableElement.Dispatch(element, WYSIWYG.HtmlElements.CaretInEvent);
                NonEditableElement.lastCaretIn = element;
                caretIn = true;
            }
            if (!caretIn)
                WYSIWYG.SelectionUtils.EnsureFullRangeSelection();
            NonEditableElement.UpdateBackGroundColor();
        }

        // The caret events are single objects; one still on its way (an author script that changes
        // the selection synchronously) cannot be dispatched a second time.
        static Dispatch(element, event) {
            if (event.eventPhase === Event.NONE)
                element.dispatchEvent(event);
        }

        // Drawings inside a range selection get the selection colour, all others their own. The
        // browser paints selected text's colour over the whole height of its line, a drawing's
        // background covers only the drawing: a selected drawing's background reaches to its line's
        // top and bottom (padding that negative margins take back, so that nothing moves), or a
        // line taller than the drawing would show the page's background above and below it.
        // While the window has not the focus, selected text keeps its own look (Head.css): so do the
        // drawings.
        static UpdateBackGroundColor() {
            var selection = document.getSelection();
            var isRange =
                !!selection && selection.type === 'Range' && document.documentElement.id !== 'FocusOut';
            var drawings = document.querySelectorAll('svg');
            var selected = [];
            for (var i = 0; i < drawings.length; i++) {
                var svg = drawings[i];
                var isSelected = isRange && selection.containsNode(svg, true);
                svg.style.backgroundColor = isSelected ? '#3297FD' : 'rgba(0,0,0, 0.1)';
                if (svg.style.paddingTop !== '' || svg.style.paddingBottom !== '')
                    NonEditableElement.ReachLine(svg, 0, 0);
                if (isSelected)
                    selected.push(svg);
            }
            // Measured once every drawing is back to its own box, then changed together.
            var reach = selected.map(NonEditableElement.LineExtent);
            selected.forEach(function(svg,
                                      k) { NonEditableElement.ReachLine(svg, reach[k][0], reach[k][1]); });
        }

        static ReachLine(svg, above, below) {
            svg.style.paddingTop = above > 0 ? above + 'px' : '';
            svg.style.marginTop = above > 0 ? -above + 'px' : '';
            svg.style.paddingBottom = below > 0 ? below + 'px' : '';
            svg.style.marginBottom = below > 0 ? -below + 'px' : '';
        }

        // How far the line box of the drawing's line reaches above and below the drawing.
        static LineExtent(svg) {
            var box = svg.getBoundingClientRect();
            var line = WYSIWYG.SelectionUtils.LineExtent(svg, box, true);
            // The browser paints a line's selection to whole pixels, ending on the pixel row above a
            // line box's fractional end.
            return [ Math.max(0, box.top - line.top), Math.max(0, Math.floor(line.bottom) - box.bottom) ];
        }

        constructor() { super(); }

        connectedCallback() {
            this.#caretIn = false;
            this.#mouseDown = false;
            this.#mouseDownPoint = null;
            this.#skipContentObserver = false;
            this.AddEventListeners();
            this.RegisterObserver();
            this.style.cursor = this.hasAttribute('reftexttype') ? 'context-menu' : 'text';
            this.draggable = false;
            // A symbol, fraction or reference is no text to check: the engine would otherwise mark the
            // words a reference shows.
            this.spellcheck = false;
        }

        AddEventListeners() {
            if (this.#listenersAdded)
                return;
            this.#listenersAdded = true;
            var self = this;
            this.addEventListener('caretin', function(event) {
                self.triggerCaretIn(event);
                self.#caretIn = true;
            });
            this.addEventListener('caretout', function(event) {
                self.triggerCaretOut(event);
                self.#caretIn = false;
            });
            this.addEventListener('mousemove', function(event) {
                var atEdge =
                    WYSIWYG.CommonUtils.IsCaretPointAtElementBoundary(self, event.clientX, event.clientY);
                self.style.cursor = atEdge ? 'text' : 'context-menu';
            });
            // A drag ends without "mouseup"; a button released outside the element sends its "mouseup"
            // elsewhere, so the release is watched on the window while the button is down.
            // A click away from the element's edges selects it whole (caretInDefault), also where the
            // selection handling first sees the press after the button was released.
            var release = function(event) {
                var point = self.#mouseDownPoint;
                var clicked = self.#mouseDown && !!point && !!event && event.type === 'mouseup' &&
                              event.button === 0 && event.detail === 1 &&
                              Math.abs(event.clientX - point.x) < 3 &&
                              Math.abs(event.clientY - point.y) < 3 &&
                              !WYSIWYG.CommonUtils.IsCaretPointAtElementBoundary(self, point.x, point.y);
                self.#mouseDown = false;
                self.#mouseDownPoint = null;
                window.removeEventListener('mouseup', release, true);
                if (clicked)
                    setTimeout(function() {
                        if (self.isConnected && document.body.contains(self))
                            WYSIWYG.SelectionUtils.SelectNode(self, false);
                    }, 0);
            };
            this.addEventListener('mousedown', function(event) {
                self.#mouseDown = true;
                self.#mouseDownPoint = {x : event.clientX, y : event.clientY};
                window.addEventListener('mouseup', release, true);
            });
            this.addEventListener('mouseup', release);
            this.addEventListener('dragstart', release);
        }

        // One content observer per element; observing again only renews its options.
        RegisterObserver() {
            if (!this.#observer) {
                this.#observer = new MutationObserver(function(
                    mutations, observer) { WYSIWYG.HtmlElements.MutationObserverCb(mutations, observer); });
                WYSIWYG.HtmlElements.ObservedElements.set(this.#observer, this);
            }
            this.#observer.observe(this, WYSIWYG.HtmlElements.ObserverOptions);
        }

        // The content observer's records not yet delivered, taken away from it.
        TakeContentRecords() { return this.#observer ? this.#observer.takeRecords() : []; }
        PauseContentObserver() {
            if (this.#observer)
                this.#observer.disconnect();
        }

        get caretInstatus() { return this.#caretIn; }
        get skipContentObserver() { return this.#skipContentObserver; }
        set skipContentObserver(skip) { this.#skipContentObserver = skip === true; }

        triggerCaretIn(event) {
            this.RunAuthorScript('oncaretin', event);
            this.caretInDefault(event);
        }

        triggerCaretOut(event) {
            this.RunAuthorScript('oncaretout', event);
            this.caretOutDefault(event);
        }

        // The host's HTML may attach script text to the caret events; like an inline event handler it
        // runs with the element as `this` and the event as `event`. Its failures are its own.
        RunAuthorScript(attributeName, event) {
            var script = this.getAttribute(attributeName);
            if (script === null)
                return;
            try {
                new Function('event', script).call(this, event);
            } catch (e) {
                WYSIWYG.WYSIWYGConsole.Print(attributeName + ' failed: ' + e);
            }
        }

        // The caret came in: an arrow key carries it across the element in one step, a click away
        // from the element's edges selects the element whole, and otherwise the caret goes to the
        // nearer edge (a range to the element's far end).
        caretInDefault(event) {
            WYSIWYG.WYSIWYGConsole.Print('Caret In');
            if (event.target !== this)
                throw new Error('caretInEvent target cannot be other than this');
            var su = WYSIWYG.SelectionUtils;
            var selection = document.getSelection();
            var focus = selection.focusNode;
            var offset = selection.focusOffset;
            var before = [ selection.anchorNode, selection.anchorOffset, focus, offset ];
            var key = NonEditableElement.HeldKey();
            if (key !== '' && focus) {
                // The edges where a caret coming in from the text beside the element rests.
                var start = su.ElementEdgeText(this, false);
                var end = su.ElementEdgeText(this, true);
                var atStart = focus === start && offset === 0;
                var atEnd = !!end && focus === end && offset === end.length;
                if (key === 'ArrowLeft' && !atEnd)
                    su.MoveSelectionToStart(this);
                else if (key === 'ArrowRight' && !atStart)
                    su.MoveSelectionToEnd(this);
            }
            var point = this.#mouseDownPoint;
            if (this.#mouseDown && point &&
                !WYSIWYG.CommonUtils.IsCaretPointAtElementBoundary(this, point.x, point.y))
                su.SelectNode(this, false);
            var moved = selection.anchorNode !== before[0] || selection.anchorOffset !== before[1] ||
                        selection.focusNode !== before[2] || selection.focusOffset !== before[3];
            if (!moved && this.hasChildNodes())
                su.MoveSelectionToBoundary(focus);
        }

        caretOutDefault(event) { WYSIWYG.WYSIWYGConsole.Print('Caret out'); }
    }
};
