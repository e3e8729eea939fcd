namespace gb_ui_placeholder {}
