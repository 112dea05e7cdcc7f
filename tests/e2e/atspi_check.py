#!/usr/bin/python3
"""Reads the running program through the AT-SPI accessibility bus, as a
screen reader does, and checks what a screen reader needs of it:

- no visible interactive object without a name;
- the five rings: buttons named with their titles, whose press action opens
  their pop-up, a window named with its caption, with the focus on a named
  object;
- every jumper glyph: a check box named with its position (A4 .. A9, DF, X8),
  checked exactly while fitted, the same in every pop-up that shows it, read
  in the card's order (A4 to A9, then DF, X8) without a label repeating it;
- the fields: "Control base address", "Baud clock rate", "Port disable",
  "Port A base address" .. "Port D base address", "IRQ for all ports";
- toggling a jumper's check box rewrites the address, as a click does.

Prints the tree it read; exits 1 with the faults on standard error.
"""
import sys
import time

import pyatspi

APP = "ql4s-setup"
RINGS = ["Control Base Address", "Baud Clock Rate", "Serial Connector #1", "Port Disable",
         "Port Resources"]
JUMPERS = {"A4", "A5", "A6", "A7", "A8", "A9", "DF", "X8"}
# At start the address is 300: A4 to A7 fitted (a fitted jumper is a 0 bit),
# A8 and A9 open; neither DF nor X8 fitted.
FITTED_AT_START = {"A4": True, "A5": True, "A6": True, "A7": True, "A8": False, "A9": False,
                   "DF": False, "X8": False}
FIELDS = {"Control Base Address": ["Control base address"],
          "Baud Clock Rate": ["Baud clock rate"], "Port Disable": ["Port disable"],
          "Port Resources": ["Port A base address", "Port B base address", "Port C base address",
                             "Port D base address", "IRQ for all ports"]}
INTERACTIVE = {pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
               pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_MENU_ITEM,
               pyatspi.ROLE_CHECK_MENU_ITEM, pyatspi.ROLE_RADIO_MENU_ITEM,
               pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_SLIDER, pyatspi.ROLE_LINK,
               pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_ENTRY, pyatspi.ROLE_PASSWORD_TEXT,
               pyatspi.ROLE_LIST_ITEM}
WINDOWS = {pyatspi.ROLE_FRAME, pyatspi.ROLE_WINDOW, pyatspi.ROLE_DIALOG}

faults = []


def fault(text):
    faults.append(text)


def wait_for(what, tries=100):
    for _ in range(tries):
        found = what()
        if found:
            return found
        time.sleep(0.1)
    return None


def states(o):
    return o.getState()


def has(o, state):
    return states(o).contains(state)


def children(o):
    for i in range(o.childCount):
        c = o.getChildAtIndex(i)
        if c is not None:
            yield c


def descendants(o):
    for c in children(o):
        yield c
        yield from descendants(c)


def actions(o):
    try:
        a = o.queryAction()
    except NotImplementedError:
        return {}
    return {a.getName(i): i for i in range(a.nActions)}


def do(o, name):
    acts = actions(o)
    if name not in acts:
        fault(f"{describe(o)} has no action {name!r} (has {sorted(acts)})")
        return
    o.queryAction().doAction(acts[name])


def labelled_by(o):
    names = []
    for r in o.getRelationSet():
        if r.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names += [r.getTarget(i).name for i in range(r.getNTargets())]
    return names


def name_of(o):
    """The name a screen reader speaks: its own, else its label's."""
    return o.name or next((n for n in labelled_by(o) if n), "")


def describe(o):
    return f"[{o.getRoleName()}] {o.name!r}"


def interactive(o):
    role = o.getRole()
    return (role in INTERACTIVE or (role == pyatspi.ROLE_TEXT and has(o, pyatspi.STATE_EDITABLE))
            or has(o, pyatspi.STATE_FOCUSABLE))


def dump(o, depth=0):
    st = states(o)
    marks = [m for m, s in (("showing", pyatspi.STATE_SHOWING), ("focusable", pyatspi.STATE_FOCUSABLE),
                            ("checkable", pyatspi.STATE_CHECKABLE), ("checked", pyatspi.STATE_CHECKED),
                            ("editable", pyatspi.STATE_EDITABLE), ("focused", pyatspi.STATE_FOCUSED))
             if st.contains(s)]
    acts = sorted(actions(o))
    label = labelled_by(o)
    print("  " * depth + f"{describe(o)} {' '.join(marks)}"
          + (f" actions={','.join(acts)}" if acts else "") + (f" labelled-by={label}" if label else ""))
    for c in children(o):
        dump(c, depth + 1)


def find_app():
    desktop = pyatspi.Registry.getDesktop(0)
    return next((a for a in children(desktop) if a.name == APP), None)


def window_named(app, caption):
    return next((w for w in children(app) if w.name == caption and has(w, pyatspi.STATE_SHOWING)),
                None)


def check_names(app):
    for o in descendants(app):
        if has(o, pyatspi.STATE_SHOWING) and interactive(o) and not name_of(o):
            fault(f"visible interactive {describe(o)} has no name (in {window_of(o)!r})")
        if o.getRole() in WINDOWS and has(o, pyatspi.STATE_SHOWING) and not o.name:
            fault(f"visible window {describe(o)} has no name")


def window_of(o):
    while o.parent is not None and o.parent.getRole() != pyatspi.ROLE_APPLICATION:
        o = o.parent
    return o.name


def focused_in(window):
    return next((o for o in descendants(window) if has(o, pyatspi.STATE_FOCUSED)), None)


def in_reading_order(names):
    """The jumpers' names as the card prints them left to right."""
    return sorted(names, key=lambda n: (n[0] != "A", n))


def jumpers_in(window):
    return [o for o in descendants(window) if o.getRole() == pyatspi.ROLE_CHECK_BOX]


def main():
    app = wait_for(find_app)
    if app is None:
        print(f"{APP} is not on the accessibility bus", file=sys.stderr)
        return 1
    setup = wait_for(lambda: window_named(app, "Setup"))
    if setup is None:
        print("no window 'Setup' on the accessibility bus", file=sys.stderr)
        return 1

    rings = {o.name: o for o in descendants(setup) if o.getRole() == pyatspi.ROLE_PUSH_BUTTON
             and o.name in RINGS}
    for caption in RINGS:
        ring = rings.get(caption)
        if ring is None:
            fault(f"no ring named {caption!r}")
            continue
        do(ring, "Press")
        window = wait_for(lambda: window_named(app, caption), 50)
        if window is None:
            fault(f"pressing the ring {caption!r} opened no window named so")
            continue
        if window.getRole() not in WINDOWS:
            fault(f"the pop-up {caption!r} is a {window.getRoleName()}, not a window")
        # What has the focus as the pop-up opens is read first.
        focused = wait_for(lambda: focused_in(window), 50)
        if focused is None:
            fault(f"nothing in the pop-up {caption!r} has the focus after it opened")
        elif not name_of(focused):
            fault(f"the pop-up {caption!r} opens with the focus on the unnamed {describe(focused)}")
        else:
            print(f"{caption!r} opens with the focus on {describe(focused)}")

    # Every jumper glyph: named with a position, checked while fitted, alike
    # wherever it is shown; read in the card's order (A4 to A9, then DF and
    # X8), each once, with no label beside it that says its name again.
    seen = {}
    for w in children(app):
        if w.name not in RINGS:
            continue
        read = [j.name for j in jumpers_in(w)]
        if read != in_reading_order(read):
            fault(f"the jumpers in {w.name!r} are read as {read}")
        repeated = [o.name for o in descendants(w)
                    if o.getRole() == pyatspi.ROLE_LABEL and o.name in JUMPERS]
        if repeated:
            fault(f"labels in {w.name!r} repeat the jumpers' names: {repeated}")
        for j in jumpers_in(w):
            if j.name not in JUMPERS:
                fault(f"jumper {describe(j)} in {w.name!r} is not named with a position")
                continue
            fitted = has(j, pyatspi.STATE_CHECKED)
            if fitted != FITTED_AT_START[j.name]:
                fault(f"jumper {j.name} in {w.name!r} is {'fitted' if fitted else 'open'}")
            seen.setdefault(j.name, set()).add(w.name)
    if set(seen) != JUMPERS:
        fault(f"jumpers found: {sorted(seen)}, not all of {sorted(JUMPERS)}")

    for caption, names in FIELDS.items():
        window = window_named(app, caption)
        # A field is named by itself or by the label it is tied to (a list's
        # own name is its current item); a label alone names nothing.
        found = {n for o in descendants(window) if o.getRole() != pyatspi.ROLE_LABEL
                 for n in [o.name] + labelled_by(o)} if window else set()
        for name in names:
            if name not in found:
                fault(f"no field named {name!r} in {caption!r}")

    check_names(app)

    # Toggling A8 rewrites the address, as clicking the glyph does.
    base = window_named(app, "Control Base Address")
    if base:
        a8 = next((j for j in jumpers_in(base) if j.name == "A8"), None)
        edit = next((o for o in descendants(base) if o.name == "Control base address"), None)
        if a8 and edit:
            do(a8, "Toggle")
            if not wait_for(lambda: has(a8, pyatspi.STATE_CHECKED), 30):
                fault("toggling A8 did not fit it")
            text = edit.queryText()
            if text.getText(0, -1) != "200":
                fault(f"after fitting A8 the address reads {text.getText(0, -1)!r}, not '200'")

    print("--- the program as a screen reader reads it:")
    dump(app)
    for f in faults:
        print("FAULT: " + f, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
