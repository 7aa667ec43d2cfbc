// The Qt edge of the panel.
