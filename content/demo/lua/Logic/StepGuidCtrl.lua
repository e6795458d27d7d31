-- The new-player guide's checks, which the panel manager calls for every panel it opens and
-- closes. The demo has no guide: no panel is part of a guide step.
StepGuidCtrl = {}

function StepGuidCtrl.OpenPanelCheck(go) end

function StepGuidCtrl.ClosePanelCheck(transform) end

return StepGuidCtrl
