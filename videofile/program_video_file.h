#pragma once
// The one program-wide video file object that holds the recording open for replay. The replay
// window opens and closes recordings on it; the results, export, marathon and test windows
// read the open recording through it.
class cls_VideoFile_handler;

// Created on first use; lives for the whole run.
cls_VideoFile_handler &obj_KX3_Player();
