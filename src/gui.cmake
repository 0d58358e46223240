# SPDX-License-Identifier: GPL-3.0-or-later
# The Qt front end, layer by layer: the floor every window uses, rich text, the subsystems
# (which never use each other), the main window on top, and the program.
find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets PrintSupport Network Svg DBus)
set(CMAKE_AUTOMOC ON)

quillery_layer(quillery_qtkit
  SOURCES
    qtkit/myColorSelector.cpp qtkit/myColorSelector.h qtkit/uImages.cpp qtkit/uImages.h
    qtkit/uQVColorScheme.cpp qtkit/uQVColorScheme.h qtkit/uQVEvenTabBar.cpp qtkit/uQVEvenTabBar.h
    qtkit/uQVFlowLayout.cpp qtkit/uQVFlowLayout.h
    qtkit/uMessageBoxes.cpp qtkit/uMessageBoxes.h qtkit/uQVLocale.cpp qtkit/uQVLocale.h
    qtkit/uQVOwnerAccessible.cpp qtkit/uQVOwnerAccessible.h qtkit/uQVQt.cpp qtkit/uQVQt.h
    qtkit/uQVResources.cpp qtkit/uQVResources.h qtkit/uRvTexts.cpp qtkit/uRvTexts.h
    qtkit/uQVTexts.cpp qtkit/uQVTexts.h
    qtkit/uWaitCursor.h
    ${PROJECT_SOURCE_DIR}/resources/quillery.qrc
  LINKS quillery_core Qt6::Widgets Qt6::Svg)
set_target_properties(quillery_qtkit PROPERTIES AUTORCC ON)

quillery_layer(quillery_richtext
  SOURCES
    richtext/uRtfDocumentSink.cpp richtext/uRtfDocumentSink.h richtext/uRtfTextProperties.h
    richtext/uRtfWriter.cpp richtext/uRtfWriter.h richtext/uRvDecorations.cpp
    richtext/uRvDecorations.h richtext/uRvImages.cpp richtext/uRvImages.h
    richtext/uRvParagraphBorders.cpp richtext/uRvParagraphBorders.h
  LINKS quillery_qtkit)

quillery_layer(quillery_editor
  SOURCES
    editor/window/RVMain.cpp editor/window/RVMain.h
    editor/window/uRichViewEdit.cpp editor/window/uRichViewEdit.h
    editor/window/uRvReadableBorders.cpp editor/window/uRvReadableBorders.h
    editor/window/uRvReadableText.cpp editor/window/uRvReadableText.h
    editor/actions/RVdmActions.cpp editor/actions/RVdmActions.h
    editor/actions/uRvColorPopup.cpp editor/actions/uRvColorPopup.h
    editor/editing/uRvBrushColors.cpp editor/editing/uRvBrushColors.h
    editor/editing/uRvCharCase.cpp editor/editing/uRvCharCase.h
    editor/editing/uRvFind.cpp editor/editing/uRvFind.h
    editor/editing/uRvFindHits.cpp editor/editing/uRvFindHits.h
    editor/editing/uRvFormat.cpp editor/editing/uRvFormat.h
    editor/editing/uRvLinks.cpp editor/editing/uRvLinks.h
    editor/editing/uRvListChoice.cpp editor/editing/uRvListChoice.h
    editor/editing/uRvTableOps.cpp editor/editing/uRvTableOps.h
    editor/editing/uRvUnits.cpp editor/editing/uRvUnits.h
    editor/ruler/uRvRuler.cpp editor/ruler/uRvRuler.h
    editor/spelling/uRvSpellHighlighter.cpp editor/spelling/uRvSpellHighlighter.h
    editor/spelling/uRvSpelling.cpp editor/spelling/uRvSpelling.h
    editor/dialogs/uRvBackgroundDialog.cpp editor/dialogs/uRvBackgroundDialog.h
    editor/dialogs/uRvBorderDialog.cpp editor/dialogs/uRvBorderDialog.h
    editor/dialogs/uRvCellAlignBox.cpp editor/dialogs/uRvCellAlignBox.h
    editor/dialogs/uRvCharCaseDialog.cpp editor/dialogs/uRvCharCaseDialog.h
    editor/dialogs/uRvColorButton.cpp editor/dialogs/uRvColorButton.h
    editor/dialogs/uRvDialogButtons.cpp editor/dialogs/uRvDialogButtons.h
    editor/dialogs/uRvDialogWidgets.cpp editor/dialogs/uRvDialogWidgets.h
    editor/dialogs/uRvFindDialog.cpp editor/dialogs/uRvFindDialog.h
    editor/dialogs/uRvFontDialog.cpp editor/dialogs/uRvFontDialog.h
    editor/dialogs/uRvHyperlinkDialog.cpp editor/dialogs/uRvHyperlinkDialog.h
    editor/dialogs/uRvNoteLinkDialog.cpp editor/dialogs/uRvNoteLinkDialog.h
    editor/dialogs/uRvListDialog.cpp editor/dialogs/uRvListDialog.h
    editor/dialogs/uRvObjectDialog.cpp editor/dialogs/uRvObjectDialog.h
    editor/dialogs/uRvParagraphDialog.cpp editor/dialogs/uRvParagraphDialog.h
    editor/dialogs/uRvPasteSpecialDialog.cpp editor/dialogs/uRvPasteSpecialDialog.h
    editor/dialogs/uRvSplitCellsDialog.cpp editor/dialogs/uRvSplitCellsDialog.h
    editor/dialogs/uRvSymbolDialog.cpp editor/dialogs/uRvSymbolDialog.h
    editor/dialogs/uRvSymbolGrid.cpp editor/dialogs/uRvSymbolGrid.h
    editor/dialogs/uRvTableDialog.cpp editor/dialogs/uRvTableDialog.h
    editor/dialogs/uRvTableFormatBox.cpp editor/dialogs/uRvTableFormatBox.h
    editor/dialogs/uRvTablePropertiesDialog.cpp editor/dialogs/uRvTablePropertiesDialog.h
    editor/dialogs/uRvUnicodeBlocks.cpp editor/dialogs/uRvUnicodeBlocks.h
  LINKS quillery_richtext)

quillery_layer(quillery_print
  SOURCES
    print/uPrint.cpp print/uPrint.h print/uQVPageGeometry.cpp print/uQVPageGeometry.h
    print/uQVPageSetup.cpp print/uQVPageSetup.h print/uQVPageText.cpp print/uQVPageText.h
    print/uQVPrintDocument.cpp print/uQVPrintDocument.h print/uQVPrintEngine.cpp
    print/uQVPrintEngine.h print/uQVPrintFont.cpp print/uQVPrintFont.h
    print/uQVPrintPreview.cpp print/uQVPrintPreview.h print/uQVQtPrinter.cpp
    print/uQVQtPrinter.h
  LINKS quillery_richtext Qt6::PrintSupport)

quillery_layer(quillery_trees
  SOURCES
    trees/myCommons.cpp trees/myCommons.h trees/uQVIconGrid.cpp trees/uQVIconGrid.h
    trees/uQVModuleNote.cpp trees/uQVModuleNote.h trees/uQVNodeModel.cpp trees/uQVNodeModel.h
    trees/uQVNoteHistory.cpp trees/uQVNoteHistory.h
    trees/uQVNoticeWalk.h trees/uQVPopupAccessible.cpp trees/uQVPopupAccessible.h
    trees/uQVTaskCaption.h trees/uQVTreeBase.cpp trees/uQVTreeBase.h
    trees/uQVTreeMain.cpp trees/uQVTreeMain.h trees/uQVTreeNotes.cpp trees/uQVTreeNotes.h
    trees/uQVTreeProps.cpp trees/uQVTreeProps.h trees/uQVTreeTasks.cpp trees/uQVTreeTasks.h trees/uQVTreeTrash.cpp trees/uQVTreeTrash.h
    trees/uQVTreeTags.cpp trees/uQVTreeTags.h trees/uQVTagsEdit.cpp trees/uQVTagsEdit.h
    trees/uQVTreeView.cpp trees/uQVTreeView.h
    trees/uQVManyNotes.cpp trees/uQVManyNotes.h
  LINKS quillery_qtkit)

quillery_layer(quillery_windows
  SOURCES
    windows/uAbout.cpp windows/uAbout.h windows/uFileLockDialog.cpp windows/uFileLockDialog.h
    windows/uLinkText.cpp windows/uLinkText.h
    windows/uMyInfo.cpp windows/uMyInfo.h windows/uOpenFile.cpp windows/uOpenFile.h
    windows/uQVExportProgressForm.cpp windows/uQVExportProgressForm.h windows/uQVExtension.cpp
    windows/uQVExtension.h windows/uQVImportProgress.cpp windows/uQVImportProgress.h
    windows/uQVOptions.cpp windows/uQVOptions.h
    windows/uQVLockPage.cpp windows/uQVLockPage.h
    windows/uQVPasswordDialog.cpp windows/uQVPasswordDialog.h
    windows/uQVPasswordStrength.cpp windows/uQVPasswordStrength.h
    windows/uQVVersionsForm.cpp windows/uQVVersionsForm.h windows/uRecorder.cpp windows/uRecorder.h
    windows/uQVConflictCopiesDialog.cpp windows/uQVConflictCopiesDialog.h
    windows/uQVSaveConflictBox.cpp windows/uQVSaveConflictBox.h
    windows/uQVMergeReport.cpp windows/uQVMergeReport.h
    windows/uRecoveryDialog.cpp windows/uRecoveryDialog.h
  LINKS quillery_qtkit)

quillery_layer(quillery_update
  SOURCES
    update/uQVUpdateCheck.cpp update/uQVUpdateCheck.h update/uQVUpdateClient.cpp
    update/uQVUpdateClient.h update/uQVUpdateDescriptor.cpp update/uQVUpdateDescriptor.h
    update/uQVWebupdate.cpp update/uQVWebupdate.h
  LINKS quillery_qtkit Qt6::Network)

quillery_layer(quillery_search
  SOURCES search/uQVSearch.cpp search/uQVSearch.h search/uQVFindAll.cpp search/uQVFindAll.h
    search/uQVFindResults.cpp search/uQVFindResults.h search/uQVSnippetDelegate.cpp
    search/uQVSnippetDelegate.h
  LINKS quillery_qtkit)

quillery_layer(quillery_app
  SOURCES
    app/uSessionQuestions.cpp app/uSessionQuestions.h
    app/uMain.cpp app/uMain.h app/uMainFile.cpp app/uMenuAccelerators.cpp app/uMenuAccelerators.h
    app/uExportMenu.cpp app/uExportMenu.h app/uImportNotes.cpp app/uImportNotes.h
    app/uOlderVersions.cpp app/uOlderVersions.h app/uFindAllWiring.cpp app/uFindAllWiring.h
    app/uMergeInto.cpp app/uMergeInto.h
    app/uNoteTextWatch.cpp app/uNoteTextWatch.h
    app/uQVModuleHelp.cpp app/uQVModuleHelp.h app/uQVOutsideWatch.cpp app/uQVOutsideWatch.h
    app/uQVProgram.cpp app/uQVProgram.h app/uQtTranslations.cpp app/uQtTranslations.h
    app/uRecoveryKeeper.cpp app/uRecoveryKeeper.h
    app/uQVIdleLock.cpp app/uQVIdleLock.h app/uDocumentLock.cpp app/uDocumentLock.h
    app/uPasswordProtection.cpp app/uPasswordProtection.h
  LINKS quillery_editor quillery_print quillery_trees quillery_windows quillery_update
    quillery_search Qt6::DBus)

add_executable(quillery main.cpp)
target_compile_options(quillery PRIVATE ${QUILLERY_WARNINGS})
target_link_libraries(quillery PRIVATE quillery_app)
