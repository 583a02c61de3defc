@ECHO OFF
ls -l
PAUSE
