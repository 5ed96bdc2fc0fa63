// Command ids and the routing of menu and accelerator commands.
#pragma once

namespace kovra::ui {

enum CommandId : int {
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_PRINT_SETUP = 57606,
    ID_FILE_PRINT = 57607,
    ID_FILE_PRINT_DIRECT = 57608,
    ID_FILE_PRINT_PREVIEW = 57609,
    ID_EDIT_COPY = 57634,
    ID_EDIT_CUT = 57635,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_UNDO = 57643,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_NEXT_PANE = 57680,
    ID_PREV_PANE = 57681,
    ID_SIZE_CHANGE = 32771,
    ID_HELP_RULES = 32772,
    ID_HELP_CREATE = 32773,
    ID_HELP_SOLVE = 32774,
    // The ﾂｰﾙ menu.
    ID_TOOLS_NEW_PUZZLE = 32775,
    ID_TOOLS_CHECK = 32776,
    ID_TOOLS_HINT = 32777,
    ID_TOOLS_PASTE = 32778,
    ID_TOOLS_COPY_URL = 32779,
    ID_TOOLS_EXPORT = 32780,
    ID_TOOLS_REDO = 32790,
    // The 表示 menu.
    ID_VIEW_ZOOM_IN = 32800,
    ID_VIEW_ZOOM_OUT = 32801,
    ID_VIEW_ZOOM_RESET = 32802,
    ID_VIEW_FIT_WINDOW = 32803,
    ID_VIEW_SHOW_MISTAKES = 32804,
    ID_VIEW_ANNOUNCE_SOLVED = 32805,
};

// Anything that may handle commands. Returns true when it took the command.
class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;
    // Whether this target has a handler for the id.
    virtual bool handlesCommand(int id) const = 0;
    // Carries the command out; only called when handlesCommand(id).
    virtual void onCommand(int id) = 0;
};

// Offers a command to view, document, frame and application in that order; the first handler
// takes it. Returns false when nobody handles the id (the key or item then does nothing).
class CommandRouter {
public:
    void setTargets(CCmdTarget* view, CCmdTarget* document, CCmdTarget* frame, CCmdTarget* app)
    {
        m_targets[0] = view;
        m_targets[1] = document;
        m_targets[2] = frame;
        m_targets[3] = app;
    }
    CCmdTarget* handlerFor(int id) const
    {
        for (CCmdTarget* target : m_targets)
            if (target && target->handlesCommand(id))
                return target;
        return nullptr;
    }
    bool route(int id) const
    {
        CCmdTarget* target = handlerFor(id);
        if (target)
            target->onCommand(id);
        return target != nullptr;
    }

private:
    CCmdTarget* m_targets[4] = {};
};

}  // namespace kovra::ui
