#pragma once

// Kinds of the node touch events, shared by the dispatcher and the script
// event tables; "added" and "removed" are touches that begin or end while
// other fingers stay down.
enum LuaTouchEventKind {
    kLuaTouchBegan = 0,
    kLuaTouchMoved = 1,
    kLuaTouchEnded = 2,
    kLuaTouchCancelled = 3,
    kLuaTouchAdded = 4,
    kLuaTouchRemoved = 5,
};

enum LuaTouchPhase {
    kLuaTouchPhaseCapturing = 0,
    kLuaTouchPhaseTargeting = 1,
};

// Touch modes of an event node.
enum LuaTouchMode {
    kLuaTouchModeMulti = 0,
    kLuaTouchModeSingle = 1,
};

// Event ids handed to the scripts' cc.Node.EventDispatcher.
enum LuaTouchDispatchId {
    kLuaTouchDispatchTarget = 2,
    kLuaTouchDispatchCapture = 3,
};
